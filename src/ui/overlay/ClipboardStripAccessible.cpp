/*
 * Presents the clip strip to Qt's accessibility layer as a list whose children are card
 * interfaces. A card interface is made lazily the first time a row is asked for, registered with
 * Qt and cached by row in m_cards. resetCards deletes every registered card interface, and the
 * destructor calls it. While the strip shows its empty state there are no children, and the
 * description is the empty state's sentence.
 */
#include "ui/overlay/ClipboardStripAccessible.h"

#include "ui/overlay/ClipboardCardAccessible.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/OverlayEmptyState.h"

#include <QCoreApplication>
#include <QListView>

namespace quillet {

namespace {

// Returning null for any object that is not a strip leaves it to Qt's other factories.
QAccessibleInterface* stripFactory(const QString&, QObject* object) {
    if (auto* strip = qobject_cast<ClipboardItemStrip*>(object))
        return new ClipboardStripAccessible(strip);
    return nullptr;
}

} // namespace

ClipboardStripAccessible::ClipboardStripAccessible(ClipboardItemStrip* strip)
    : QAccessibleWidget(
          strip, QAccessible::List,
          QCoreApplication::translate("quillet::ClipboardItemStrip", "Clipboard entries")) {
}

ClipboardStripAccessible::~ClipboardStripAccessible() {
    resetCards();
}

void ClipboardStripAccessible::install() {
    // A static local is initialised only once, so repeated calls to install() register the factory
    // a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&stripFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ClipboardItemStrip* ClipboardStripAccessible::strip() const {
    return static_cast<ClipboardItemStrip*>(widget());
}

QString ClipboardStripAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description && strip()->isShowingEmptyState())
        return strip()->emptyState()->text();
    return QAccessibleWidget::text(t);
}

int ClipboardStripAccessible::childCount() const {
    return strip()->isShowingEmptyState() ? 0 : strip()->model()->rowCount();
}

QAccessibleInterface* ClipboardStripAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    // A row already asked for returns its registered interface instead of making a second one.
    if (const auto known = m_cards.constFind(index); known != m_cards.cend())
        return QAccessible::accessibleInterface(*known);
    auto* card = new ClipboardCardAccessible(strip(), index);
    // The registry id is kept so resetCards can delete the interface through Qt later.
    m_cards.insert(index, QAccessible::registerAccessibleInterface(card));
    return card;
}

int ClipboardStripAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* card = dynamic_cast<const ClipboardCardAccessible*>(child);
    // Only a card whose parent is this strip counts; any other interface gives -1.
    return card && card->parent() == this ? card->row() : -1;
}

QAccessibleInterface* ClipboardStripAccessible::childAt(int x, int y) const {
    if (strip()->isShowingEmptyState())
        return nullptr;
    const QListView* view = strip()->view();
    // indexAt works in viewport coordinates, so the global point is mapped into the viewport
    // first.
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    if (!index.isValid())
        return nullptr;
    QAccessibleInterface* card = child(index.row());
    // The point must also fall inside the card's reported rectangle.
    return card && card->rect().contains(x, y) ? card : nullptr;
}

QAccessibleInterface* ClipboardStripAccessible::focusChild() const {
    const int row = strip()->selectedRow();
    // A card counts as focused only while the strip itself has the keyboard and some row is
    // selected.
    return row >= 0 && strip()->hasFocus() ? child(row) : nullptr;
}

void ClipboardStripAccessible::resetCards() {
    for (const QAccessible::Id id : std::as_const(m_cards))
        QAccessible::deleteAccessibleInterface(id);
    m_cards.clear();
}

} // namespace quillet

/*
 * Shows the entries as a horizontal row of equal-sized cards in a QListView painted by
 * ClipboardCardDelegate, stacked with the empty-state widget so that only one of the two is
 * visible. An event filter on the view's viewport takes over the mouse and turns presses into the
 * strip's signals; the strip never acts on an entry itself. The same filter keeps the card height
 * equal to the viewport height and turns a vertical wheel into horizontal scrolling. Content
 * arrives through setContent or extendContent into the model. The model's reset and dataChanged
 * signals drive announceSelection, which tells assistive tools which card is selected, once per
 * selection while the strip has focus.
 */
#include "ui/overlay/ClipboardItemStrip.h"

#include "ui/overlay/ClipboardCardDelegate.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardStripAccessible.h"
#include "ui/overlay/ImagePreviewCache.h"
#include "ui/overlay/OverlayEmptyState.h"
#include "ui/platform/PlatformContextMenu.h"

#include <QAccessible>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace quillet {

namespace {

constexpr int kGap = 10;

} // namespace

ClipboardItemStrip::ClipboardItemStrip(const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(new ClipboardItemModel(clock, this))
    , m_previews(new ImagePreviewCache(QSize(ClipboardCardDelegate::kCardWidth - 16, 140),
                                       48ll << 20, this))
    , m_delegate(new ClipboardCardDelegate(*m_previews, this))
    , m_view(new QListView(this))
    , m_empty(new OverlayEmptyState(this)) {
    // Cards 168 wide and as tall as the strip, 10 apart; 14 at the sides, 4 above, 14 below
    // (each cell holds a card and the gap after it).
    auto* outer = new QVBoxLayout(this);
    // The right margin is 14 minus the gap, because every cell already ends with a 10-pixel gap.
    // The last card therefore still ends 14 pixels from the edge.
    outer->setContentsMargins(14, 4, 14 - ClipboardCardDelegate::kGap, 14);
    auto* host = new QWidget(this);
    outer->addWidget(host);
    m_stack = new QStackedLayout(host);
    m_view->setObjectName(QStringLiteral("cardStrip"));
    m_view->setAccessibleName(tr("Clipboard entries"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(false);
    // Uniform sizes let the view lay out all cells from a single sizeHint. This is also why a
    // change of card height needs doItemsLayout.
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(0);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view keeps no selection of its own. The selection is the model's selected id, and the
    // delegate draws it.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setMouseTracking(true);
    // The strip itself takes the keyboard (also while it shows the empty state); the selected
    // card's frame is its focus ring.
    setFocusPolicy(Qt::StrongFocus);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_view->viewport()->setAutoFillBackground(false);
    // Mouse and resize events on the viewport go through eventFilter below.
    m_view->viewport()->installEventFilter(this);
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    // Any finished preview repaints the whole viewport. The id it carries is not used.
    connect(m_previews, &ImagePreviewCache::ready, m_view->viewport(),
            [this](const QString&) { m_view->viewport()->update(); });
    setContentsMargins(0, 0, 0, 0);
    ClipboardStripAccessible::install();
    // The accessible cards refer to rows that a reset replaces, so they are dropped before the
    // reset. After the reset, and after any data change such as a moved selection, the selection
    // is announced.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &ClipboardItemStrip::forgetAccessibleCards);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ClipboardItemStrip::announceSelection);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            &ClipboardItemStrip::announceSelection);
}

ClipboardItemStrip::~ClipboardItemStrip() = default;

void ClipboardItemStrip::setContent(ClipboardItemSelection items, bool isHistory, bool isSearching,
                                    std::optional<QString> selectedId, bool isLoading,
                                    bool isPartial) {
    const bool empty = items.isEmpty();
    m_model->setItems(std::move(items), std::move(selectedId), isHistory);
    m_empty->setState(isHistory, isSearching, isLoading);
    // A search that is still partial and has matched nothing yet shows an empty strip rather than
    // the "no match" state.
    showEmptyState(empty && !isPartial);
}

void ClipboardItemStrip::extendContent(ClipboardItemSelection items, bool isPartial) {
    const bool empty = items.isEmpty();
    m_model->extendItems(std::move(items));
    showEmptyState(empty && !isPartial);
}

void ClipboardItemStrip::showEmptyState(bool show) {
    // The cast gives both branches of the conditional a common pointer type.
    m_stack->setCurrentWidget(show ? static_cast<QWidget*>(m_empty) : m_view);
}

bool ClipboardItemStrip::isShowingEmptyState() const {
    return m_stack->currentWidget() == m_empty;
}

int ClipboardItemStrip::selectedRow() const {
    // A linear scan of the model. It gives -1 for an empty list or when no card is selected.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->isSelected(row))
            return row;
    }
    return -1;
}

QStringList ClipboardItemStrip::actionsAt(int row) const {
    if (row < 0 || row >= m_model->rowCount())
        return {};
    // Put back comes first, followed by the same rows, in the same order, as the context menu.
    return QStringList{putBackAction()} + menuLabelsFor(m_model->itemAt(row));
}

void ClipboardItemStrip::triggerAction(int row, const QString& action) {
    // Actions not offered for that row are ignored, such as Unpin on an unpinned card. Rows out of
    // range are ignored too, because actionsAt returns nothing for them.
    if (!actionsAt(row).contains(action))
        return;
    // The item is copied because the overlay's handlers can rebuild the model while a signal is
    // delivered. That would replace the list a reference would point into.
    const ClipboardItem item = m_model->itemAt(row);
    if (action == putBackAction())
        Q_EMIT itemDoubleClicked(item);
    else if (action == previewAction())
        requestPreview(item);
    else if (action == QLatin1String("Pin to board"))
        Q_EMIT pinRequested(item);
    else if (action == QLatin1String("Unpin"))
        Q_EMIT unpinRequested(item);
    else if (action == QLatin1String("Delete"))
        Q_EMIT deleteRequested(item);
}

void ClipboardItemStrip::forgetAccessibleCards() {
    // Clearing the remembered id lets the same selection be announced again after a reset.
    m_announcedId.reset();
    // The strip's accessible interface is only queried while assistive technology is active.
    if (!QAccessible::isActive())
        return;
    if (auto* strip =
            dynamic_cast<ClipboardStripAccessible*>(QAccessible::queryAccessibleInterface(this)))
        strip->resetCards();
}

void ClipboardItemStrip::announceSelection() {
    // Nothing is announced without keyboard focus, or when the selection has not moved since the
    // last announcement.
    if (!hasFocus() || m_model->selectedId() == m_announcedId)
        return;
    // The id is remembered before the row is checked, so a selection that has no row or sits
    // behind the empty state is not retried until it changes.
    m_announcedId = m_model->selectedId();
    const int row = selectedRow();
    if (row < 0 || isShowingEmptyState())
        return;
    // The Focus and then the Selection event name the card by its row as the child index.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
}

void ClipboardItemStrip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Qt has told of the strip taking the focus; the card within is what gets read.
    m_announcedId.reset();
    announceSelection();
}

bool ClipboardItemStrip::canPin(const ClipboardItem& item) const {
    // Only history entries that are not yet on a board can be pinned. Inside a board the entry is
    // already pinned there.
    return m_model->isHistory() && !item.boardId();
}

QString ClipboardItemStrip::actionLabel(const QString& action) {
    if (action == putBackAction())
        return tr("Put back");
    if (action == QLatin1String("Paste as Plain Text"))
        return tr("Paste as Plain Text");
    if (action == QLatin1String("Pin to board"))
        return tr("Pin to board");
    if (action == QLatin1String("Unpin"))
        return tr("Unpin");
    if (action == previewAction())
        return tr("Preview");
    if (action == QLatin1String("Delete"))
        return tr("Delete");
    // An action with no known translation is shown by its own name.
    return action;
}

QStringList ClipboardItemStrip::menuLabelsFor(const ClipboardItem& item) const {
    QStringList labels;
    // These conditions and this order must stay in step with the rows built in showMenu, because
    // assistive tools invoke the menu by these names.
    if (item.html() || item.files())
        labels << QStringLiteral("Paste as Plain Text");
    if (canPin(item))
        labels << QStringLiteral("Pin to board");
    if (item.boardId())
        labels << QStringLiteral("Unpin");
    labels << previewAction() << QStringLiteral("Delete");
    return labels;
}

int ClipboardItemStrip::cardsPerPage() const {
    constexpr int cell = ClipboardCardDelegate::kCardWidth + ClipboardCardDelegate::kGap;
    // The last card of a page needs no gap after it.
    return std::max(1, (m_view->viewport()->width() + ClipboardCardDelegate::kGap) / cell);
}

void ClipboardItemStrip::scrollToRow(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    // EnsureVisible scrolls only as far as needed, and not at all if the card is already fully
    // shown.
    m_view->scrollTo(m_model->index(row), QAbstractItemView::EnsureVisible);
}

void ClipboardItemStrip::openMenuAt(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The card is scrolled into view first so that visualRect gives its on-screen position, where
    // the menu opens.
    scrollToRow(row);
    const QRect card = ClipboardCardDelegate::cardRect(m_view->visualRect(m_model->index(row)));
    // Below the card's header, where a pointer's menu would usually open.
    const QPoint at(card.left() + 12, card.top() + ClipboardCardDelegate::kHeaderHeight);
    showMenu(m_model->itemAt(row), at, true);
}

void ClipboardItemStrip::showMenu(const ClipboardItem& item, QPoint viewportPos,
                                  bool fromKeyboard) {
    QList<PlatformContextMenuItem> rows;
    if (item.html() || item.files())
        rows.append({tr("Paste as Plain Text"), [this, item] { Q_EMIT plainTextRequested(item); },
                     false, IconKind::Clipboard});
    if (canPin(item))
        rows.append({tr("Pin to board"), [this, item] { Q_EMIT pinRequested(item); }, false,
                     IconKind::Pin});
    if (item.boardId())
        rows.append(
            {tr("Unpin"), [this, item] { Q_EMIT unpinRequested(item); }, false, IconKind::PinOff});
    rows.append({tr("Preview"), [this, item] { requestPreview(item); }, false, IconKind::Search});
    rows.append(
        {tr("Delete"), [this, item] { Q_EMIT deleteRequested(item); }, true, IconKind::Trash});
    // The menu is placed in window coordinates, so the viewport-relative point is mapped up to the
    // window.
    const QPoint inWindow = m_view->viewport()->mapTo(window(), viewportPos);
    showPlatformContextMenu(this, std::move(rows), inWindow, fromKeyboard);
}

void ClipboardItemStrip::requestPreview(const ClipboardItem& item) {
    // The card is selected first, so the preview that opens shows this card.
    Q_EMIT itemSelected(item);
    Q_EMIT previewRequested(item);
}

void ClipboardItemStrip::onPress(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = m_view->indexAt(pos);
    // Presses in the gap after a card, or past the last card, do nothing.
    if (!index.isValid() ||
        !ClipboardCardDelegate::cardRect(m_view->visualRect(index)).contains(pos)) {
        return;
    }
    const ClipboardItem item = m_model->itemAt(index.row());
    if (event->button() == Qt::RightButton) {
        showMenu(item, pos);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A double-click arrives as a press and then a MouseButtonDblClick. The first selects the card
    // and the second puts it back.
    if (event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT itemDoubleClicked(item);
        return;
    }
    const QRect card = ClipboardCardDelegate::cardRect(m_view->visualRect(index));
    // The pin control's hit area is grown by 4 pixels on each side. A pinned card's control unpins
    // it and a pinnable card's control pins it. Otherwise the press falls through to selecting the
    // card.
    const QRect pin = ClipboardCardDelegate::pinRect(card).adjusted(-4, -4, 4, 4);
    if (pin.contains(pos)) {
        if (item.boardId()) {
            Q_EMIT unpinRequested(item);
            return;
        }
        if (canPin(item)) {
            Q_EMIT pinRequested(item);
            return;
        }
    }
    Q_EMIT itemSelected(item);
}

bool ClipboardItemStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        onPress(static_cast<QMouseEvent*>(event));
        // Presses, releases and moves are consumed, so the list view's own mouse handling never
        // runs on the cards.
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    case QEvent::Resize: {
        const int height = m_view->viewport()->height();
        // While the viewport has no height, for example when it is hidden, the last card height is
        // kept rather than set to zero. After a change, doItemsLayout re-measures the uniform
        // cells.
        if (height > 0) {
            m_delegate->setCardHeight(height);
            m_view->doItemsLayout();
        }
        return false;
    }
    case QEvent::Wheel: {
        // A vertical wheel scrolls the strip sideways.
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta =
            wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
        // A horizontal component wins. Otherwise the vertical one is used, so one wheel notch down
        // (angle y = -120) moves the scroll bar 120 to the right.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = m_view->horizontalScrollBar();
        bar->setValue(bar->value() - step);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace quillet

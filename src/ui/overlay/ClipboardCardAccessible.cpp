/*
 * Exposes one card of a ClipboardItemStrip to assistive tools, and asks the strip and its model
 * afresh on every query instead of caching anything. The strip is held through a QPointer, so each
 * query first passes through isValid, which fails once the strip is destroyed or the row falls
 * outside the model's current row count. An invalid card answers with empty text, an empty rect,
 * an invalid state and no actions. Its geometry comes from the delegate's cardRect mapped to
 * screen coordinates, and its actions are forwarded by name to the strip.
 */
#include "ui/overlay/ClipboardCardAccessible.h"

#include "ui/overlay/ClipboardCardDelegate.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"

#include <QListView>
#include <QWindow>

namespace quillet {

ClipboardCardAccessible::ClipboardCardAccessible(ClipboardItemStrip* strip, int row)
    : m_strip(strip)
    , m_row(row) {
}

bool ClipboardCardAccessible::isValid() const {
    // The row is compared with the live row count each time because the model can shrink after
    // this interface was made; with 3 rows, row 3 is already invalid.
    return m_strip && m_row >= 0 && m_row < m_strip->model()->rowCount();
}

QWindow* ClipboardCardAccessible::window() const {
    return m_strip ? m_strip->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ClipboardCardAccessible::parent() const {
    // The strip's own accessible interface is the parent, so the card sits under the strip in the
    // accessibility tree.
    return m_strip ? QAccessible::queryAccessibleInterface(m_strip.data()) : nullptr;
}

QString ClipboardCardAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    const ClipboardItemModel& model = *m_strip->model();
    switch (t) {
    case QAccessible::Name:
        return ClipboardItemModel::accessibleName(model.itemAt(m_row));
    case QAccessible::Description:
        return model.accessibleDescription(model.itemAt(m_row));
    default:
        return {};
    }
}

QRect ClipboardCardAccessible::rect() const {
    if (!isValid())
        return {};
    QAbstractItemView* view = m_strip->view();
    // The view's visual rect is the whole cell, including the gap; cardRect trims it to the card's
    // width.
    const QRect card =
        ClipboardCardDelegate::cardRect(view->visualRect(m_strip->model()->index(m_row)));
    // visualRect is in viewport coordinates, and assistive tools expect screen coordinates, so
    // only the top-left corner is mapped and the size is kept.
    return QRect(view->viewport()->mapToGlobal(card.topLeft()), card.size());
}

QAccessible::State ClipboardCardAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    // The selected card stands in for keyboard focus, so it reports focused only while the strip
    // itself holds focus.
    if (m_strip->model()->isSelected(m_row)) {
        state.selected = true;
        state.focused = m_strip->hasFocus();
    }
    const QWidget* viewport = m_strip->view()->viewport();
    // The viewport's visible area in screen coordinates is compared with the card's screen rect,
    // so a card scrolled out of view, or any card while the view is hidden, is marked offscreen.
    const QRect shown(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    if (!m_strip->view()->isVisible() || !shown.intersects(rect()))
        state.offscreen = true;
    return state;
}

void* ClipboardCardAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only the action interface is offered; any other interface type returns nullptr.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList ClipboardCardAccessible::actionNames() const {
    return isValid() ? m_strip->actionsAt(m_row) : QStringList();
}

void ClipboardCardAccessible::doAction(const QString& name) {
    if (isValid())
        m_strip->triggerAction(m_row, name);
}

QString ClipboardCardAccessible::localizedActionName(const QString& name) const {
    return ClipboardItemStrip::actionLabel(name);
}

// The description reuses the same label as the name.
QString ClipboardCardAccessible::localizedActionDescription(const QString& name) const {
    return ClipboardItemStrip::actionLabel(name);
}

QStringList ClipboardCardAccessible::keyBindingsForAction(const QString& name) const {
    // Put back answers to Return and preview to space. Every other action name, including unknown
    // ones, reports the Menu key.
    if (name == ClipboardItemStrip::putBackAction())
        return {QStringLiteral("Return")};
    if (name == ClipboardItemStrip::previewAction())
        return {QStringLiteral("space")};
    return {QStringLiteral("Menu")};
}

} // namespace quillet

#pragma once

#include "ui/platform/Icons.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace quillet {

// One row of the program's context menu. A row without an action is disabled.
struct PlatformContextMenuItem {
    QString label;
    std::function<void()> onSelected;
    bool isDestructive = false;
    IconKind icon = IconKind::More;
};

// The program's own context menu: a panel of rows placed with its top-left corner exactly at a
// point of the window, closed by a click outside it. A chosen row closes the menu first and
// then runs its action.
class PlatformContextMenu final : public QWidget {
    Q_OBJECT
public:
    PlatformContextMenu(QWidget* anchor, const QList<PlatformContextMenuItem>& items);

    // For each row, whether a divider goes before it: before a destructive row that follows a
    // row that is not destructive.
    static std::vector<bool> dividersBefore(const QList<PlatformContextMenuItem>& items);
    // The row chosen, or -1 when the menu closed without a choice.
    int chosenRow() const { return m_chosen; }
    void choose(int row);

Q_SIGNALS:
    void closed(int chosenRow);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_chosen = -1;
};

// Shows the menu with its top-left corner at `position` (window coordinates of `anchor`'s
// window) and completes once it has closed and the chosen action, if any, has run. An empty
// list shows nothing. `focusFirstRow`: opened from the keyboard, so the first row takes the focus
// (Up and Down move it, Enter chooses).
QCoro::Task<> showPlatformContextMenu(QWidget* anchor, QList<PlatformContextMenuItem> items,
                                      QPoint position, bool focusFirstRow = false);

} // namespace quillet

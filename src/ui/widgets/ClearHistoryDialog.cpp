/*
 * Asks through a three-button alert and turns the answer into a clear scope.
 */
#include "ui/widgets/ClearHistoryDialog.h"

#include "ui/widgets/AlertDialog.h"

#include <QCoreApplication>

namespace quillet {

QCoro::Task<std::optional<ClipboardRepository::ClearScope>> askClearHistory(QWidget* parent) {
    auto ask = AlertDialog::ask(
        parent,
        QCoreApplication::translate("quillet::ClearHistoryDialog", "Clear clipboard history?"),
        QCoreApplication::translate(
            "quillet::ClearHistoryDialog",
            "Clear history deletes every entry that is not pinned to a board. Clear "
            "everything also deletes the pinned entries and the boards. Their "
            "pictures go too. This cannot be undone."),
        {QCoreApplication::translate("quillet::ClearHistoryDialog", "Cancel"),
         QCoreApplication::translate("quillet::ClearHistoryDialog", "Clear everything"),
         QCoreApplication::translate("quillet::ClearHistoryDialog", "Clear history")},
        2);
    // The answer is read as a position in the button list: 1 gives Everything, 2 gives Unpinned,
    // and 0 (Cancel) or any other value gives no scope.
    switch (co_await ask) {
    case 1:
        co_return ClipboardRepository::ClearScope::Everything;
    case 2:
        co_return ClipboardRepository::ClearScope::Unpinned;
    default:
        co_return std::nullopt;
    }
}

} // namespace quillet

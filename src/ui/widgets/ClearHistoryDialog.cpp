#include "ui/widgets/ClearHistoryDialog.h"

#include "ui/widgets/AlertDialog.h"

namespace quillet {

QCoro::Task<std::optional<ClipboardRepository::ClearScope>> askClearHistory(QWidget* parent) {
    auto ask = AlertDialog::ask(
        parent, QStringLiteral("Clear clipboard history?"),
        QStringLiteral("Clear history deletes every entry that is not pinned to a board. Clear "
                       "everything also deletes the pinned entries and the boards. Their "
                       "pictures go too. This cannot be undone."),
        {QStringLiteral("Cancel"), QStringLiteral("Clear everything"),
         QStringLiteral("Clear history")},
        2);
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

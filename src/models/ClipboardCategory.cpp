/*
 * Builds the built-in history category, with a translated label, a fixed grey colour and the
 * history flag set.
 */
#include "models/ClipboardCategory.h"

#include <QCoreApplication>

namespace quillet {

ClipboardCategory ClipboardCategory::history() {
    return ClipboardCategory{
        historyId(), QCoreApplication::translate("quillet::ClipboardCategory", "Clipboard History"),
        0xFF6B7280u, true};
}

} // namespace quillet

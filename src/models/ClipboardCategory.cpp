#include "models/ClipboardCategory.h"

namespace quillet {

ClipboardCategory ClipboardCategory::history() {
    return ClipboardCategory{historyId(), QStringLiteral("Clipboard History"), 0xFF6B7280u, true};
}

} // namespace quillet

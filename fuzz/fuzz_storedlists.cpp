// A preference file of an earlier version, of any content: it decodes or is refused, and the
// entries and boards of a decoded list load one by one, the unreadable ones refused without harm.
#include "core/QuilletError.h"
#include "models/ClipboardBoard.h"
#include "models/ClipboardItem.h"
#include "services/LegacyPreferencesFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    const auto value = LegacyPreferencesFolder::decodeFile(
        std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
    if (!value)
        return 0;
    if (const auto* list = std::get_if<StoredStringList>(&*value)) {
        list->forEach([](std::string_view element) {
            try {
                ClipboardItem::fromJsonText(element);
            } catch (const QuilletError&) {
            }
            try {
                ClipboardBoard::fromJsonText(element);
            } catch (const QuilletError&) {
            }
        });
    }
    return 0;
}

// Stored entries: the fast reader and the full JSON parser must agree on every input, and a
// readable entry must write and read back to itself.
#include "core/QuilletError.h"
#include "models/ClipboardItem.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<ClipboardItem> fast;
    try {
        fast = ClipboardItem::fromJsonText(text);
    } catch (const QuilletError&) {
    }
    std::optional<ClipboardItem> full;
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        try {
            full = ClipboardItem::fromJson(json);
        } catch (const QuilletError&) {
        }
    }
    if (fast.has_value() != full.has_value() || (fast && !(*fast == *full)))
        std::abort();
    // Update times are written in UTC whatever zone they were read in; everything else comes back
    // as it was.
    if (fast) {
        ClipboardItem expected = *fast;
        if (fast->updatedAt())
            expected = fast->copyWith({.updatedAt = fast->updatedAt()->toUtc()});
        if (!(ClipboardItem::fromJsonText(fast->toJsonText()) == expected))
            std::abort();
    }
    return 0;
}

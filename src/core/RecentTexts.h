#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The last few distinct short texts seen, by their UTF-8 bytes, so that values repeated across
// many records (an application name, a device identifier) share one copy and cost no allocation.
// A handful of slots compared in order beat a hash table here: the working set stays in cache.
class RecentTexts final {
public:
    // The text kept for `raw`, or what `decode()` makes of it (kept when it is a text).
    template <typename Decode> std::optional<QString> get(std::string_view raw, Decode&& decode) {
        for (const Slot& slot : m_slots) {
            if (slot.bytes.size() == raw.size() && slot.bytes == raw)
                return slot.text;
        }
        std::optional<QString> text = decode();
        if (text) {
            Slot& slot = m_slots[m_next++ % m_slots.size()];
            slot.bytes.assign(raw);
            slot.text = *text;
        }
        return text;
    }

private:
    struct Slot {
        std::string bytes;
        QString text;
    };
    std::array<Slot, 16> m_slots;
    size_t m_next = 0;
};

} // namespace quillet

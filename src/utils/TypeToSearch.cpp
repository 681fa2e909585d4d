/*
 * Turns a key-down into the text that starts a search. It needs Control, Meta and Alt released and
 * some text present, and every character must lie outside Unicode's control category.
 */
#include "utils/TypeToSearch.h"

#include <algorithm>

namespace quillet {

std::optional<QString> typeToSearchCharacter(const AppKeyEvent& event, const HeldModifiers& held) {
    if (event.phase != AppKeyEvent::Phase::Down)
        return std::nullopt;
    if (held.control || held.meta || held.alt)
        return std::nullopt;
    if (event.text.isEmpty())
        return std::nullopt;
    // Control characters (Delete carries U+007F on X11) never open the search.
    const bool printable = std::all_of(event.text.cbegin(), event.text.cend(), [](QChar c) {
        return c.category() != QChar::Other_Control;
    });
    if (!printable)
        return std::nullopt;
    return event.text;
}

bool shouldOfferTypeToSearch(const AppKeyEvent& event, const HeldModifiers& held,
                             bool textInputFocused, bool modalOpen) {
    // A key that would type a character still opens nothing while a text field has the focus or a
    // modal is open.
    return typeToSearchCharacter(event, held).has_value() && !textInputFocused && !modalOpen;
}

} // namespace quillet

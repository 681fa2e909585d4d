#pragma once

#include "utils/AppHotkeyMatching.h"

#include <QString>

#include <optional>

namespace quillet {

// The character that opens the search with itself typed in: the text of a key-down without
// Control, Super or Alt held, made only of characters at or above U+0020 (so Tab, Return, Escape
// and Backspace never count; Space does).
std::optional<QString> typeToSearchCharacter(const AppKeyEvent& event, const HeldModifiers& held);

// Whether a key event should open the search: it types a character, no text field has the focus
// and no dialog or menu is open over the screen.
bool shouldOfferTypeToSearch(const AppKeyEvent& event, const HeldModifiers& held,
                             bool textInputFocused, bool modalOpen);

} // namespace quillet

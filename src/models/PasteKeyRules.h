#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// The keystroke that pastes in a program: Ctrl+V in most, Ctrl+Shift+V in terminals, Shift+Insert
// in those that take it.
enum class PasteKeys { ControlV, ControlShiftV, ShiftInsert };

// Which windows take which paste keystroke, by window class. One rule a line: a class name, or a
// class name, "=" and the keys ("ctrl+shift+v", "shift+insert" or "ctrl+v"); a class alone takes
// Ctrl+Shift+V. Classes compare without regard to case against both names a window gives
// (instance and class); windows that no rule names take Ctrl+V.
class PasteKeyRules final {
public:
    struct Rule {
        QString windowClass;
        PasteKeys keys = PasteKeys::ControlShiftV;
    };

    PasteKeyRules() = delete;
    // The terminals most desktops ship.
    static QStringList defaults();
    // The rule of one line; none for a blank line, a line without a class or unknown keys.
    static std::optional<Rule> parse(const QString& line);
    static PasteKeys keysFor(const QStringList& rules, const QStringList& windowClasses);
    static QString keysName(PasteKeys keys);
};

} // namespace quillet

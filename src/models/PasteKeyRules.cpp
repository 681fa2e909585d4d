/*
 * Parses paste rules, one a line, and picks the keystroke for a window. keysFor parses each line
 * with parse, which matches the key text against keysName, and returns the keys of the first rule
 * whose class the window gives. Lines that parse to no rule are skipped, and the rest of the list
 * still applies.
 */
#include "models/PasteKeyRules.h"

namespace quillet {

QStringList PasteKeyRules::defaults() {
    return {
        QStringLiteral("xterm"),
        QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("tilix"),
        QStringLiteral("kitty"),
        QStringLiteral("alacritty"),
        QStringLiteral("foot"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("terminator"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("terminology"),
        QStringLiteral("st-256color"),
        QStringLiteral("sakura"),
        QStringLiteral("guake"),
        QStringLiteral("tilda"),
        QStringLiteral("yakuake"),
    };
}

QString PasteKeyRules::keysName(PasteKeys keys) {
    switch (keys) {
    case PasteKeys::ControlV:
        return QStringLiteral("ctrl+v");
    case PasteKeys::ControlShiftV:
        return QStringLiteral("ctrl+shift+v");
    case PasteKeys::ShiftInsert:
        return QStringLiteral("shift+insert");
    }
    // Reached only for a value outside the enum.
    return {};
}

std::optional<PasteKeyRules::Rule> PasteKeyRules::parse(const QString& line) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    Rule rule;
    // With no '=', equals is -1 and left(-1) yields the whole line, so "kitty" becomes a rule for
    // class "kitty" with the default Ctrl+Shift+V.
    rule.windowClass = line.left(equals).trimmed();
    if (rule.windowClass.isEmpty())
        return std::nullopt;
    if (equals < 0)
        return rule;
    QString keys = line.mid(equals + 1).trimmed().toLower();
    // Keys compare after lower-casing and dropping spaces: "Ctrl + Shift + V" becomes
    // "ctrl+shift+v". Any other text, including nothing after the "=", makes the line no rule.
    keys.remove(QLatin1Char(' '));
    for (PasteKeys candidate :
         {PasteKeys::ControlV, PasteKeys::ControlShiftV, PasteKeys::ShiftInsert}) {
        if (keys == keysName(candidate)) {
            rule.keys = candidate;
            return rule;
        }
    }
    return std::nullopt;
}

PasteKeys PasteKeyRules::keysFor(const QStringList& rules, const QStringList& windowClasses) {
    for (const QString& line : rules) {
        const std::optional<Rule> rule = parse(line);
        // When two lines name the same class, the earlier one wins.
        if (rule && windowClasses.contains(rule->windowClass, Qt::CaseInsensitive))
            return rule->keys;
    }
    return PasteKeys::ControlV;
}

} // namespace quillet

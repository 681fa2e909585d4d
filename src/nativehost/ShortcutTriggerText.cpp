/*
 * Turns a HotKeyRecord into the text other programs read: each format lists the record's modifiers
 * in its own fixed order and under its own names, then appends the key's xkb name, found from its
 * HID usage code by arithmetic on contiguous ranges or by a table. A key without a name comes out
 * as "?".
 */
#include "nativehost/ShortcutTriggerText.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace quillet {

namespace {

// Usage codes carry the page in the high 16 bits; only the keyboard page is named.
constexpr quint32 kKeyboardPage = 0x00070000;

// HID usage ids of the keyboard page and the xkb names of their symbols, beyond letters, digits
// and function keys.
constexpr std::array<std::pair<quint16, const char*>, 31> kNamed = {{
    {0x28, "Return"},       {0x29, "Escape"},      {0x2A, "BackSpace"}, {0x2B, "Tab"},
    {0x2C, "space"},        {0x2D, "minus"},       {0x2E, "equal"},     {0x2F, "bracketleft"},
    {0x30, "bracketright"}, {0x31, "backslash"},   {0x33, "semicolon"}, {0x34, "apostrophe"},
    {0x35, "grave"},        {0x36, "comma"},       {0x37, "period"},    {0x38, "slash"},
    {0x46, "Print"},        {0x47, "Scroll_Lock"}, {0x48, "Pause"},     {0x49, "Insert"},
    {0x4A, "Home"},         {0x4B, "Prior"},       {0x4C, "Delete"},    {0x4D, "End"},
    {0x4E, "Next"},         {0x4F, "Right"},       {0x50, "Left"},      {0x51, "Down"},
    {0x52, "Up"},           {0x53, "Num_Lock"},    {0x65, "Menu"},
}};

bool has(const HotKeyRecord& record, ModifierKey modifier) {
    return std::find(record.modifiers.cbegin(), record.modifiers.cend(), modifier) !=
           record.modifiers.cend();
}

// The modifiers in the order each format writes them, by the names it gives them.
QStringList modifierNames(const HotKeyRecord& record,
                          const std::array<std::pair<ModifierKey, const char*>, 4>& names) {
    QStringList out;
    // Walking the format's table rather than the record fixes the order and writes each modifier
    // at most once, however the record lists them.
    for (const auto& [modifier, name] : names) {
        if (has(record, modifier))
            out << QString::fromLatin1(name);
    }
    return out;
}

// Falls back to "?" so a binding line is still produced for a key with no name.
QString keyOf(const HotKeyRecord& record) {
    return ShortcutTriggerText::keysymName(record.key.usageCode()).value_or(QStringLiteral("?"));
}

} // namespace

std::optional<QString> ShortcutTriggerText::keysymName(quint32 usageCode) {
    if ((usageCode & 0xFFFF0000u) != kKeyboardPage)
        return std::nullopt;
    const quint32 id = usageCode & 0xFFFFu;
    // Letters: 0x04 is a, so 0x17 gives 'a' + 19 = 't'.
    if (id >= 0x04 && id <= 0x1D)
        return QString(QChar(char16_t(u'a' + (id - 0x04))));
    // Digits run 1 to 9 then 0: 0x1E gives 1, and 0x27 gives (9 + 1) % 10 = 0.
    if (id >= 0x1E && id <= 0x27)
        return QString::number((id - 0x1E + 1) % 10);
    // F1 to F12: 0x3E gives 4 + 1, F5.
    if (id >= 0x3A && id <= 0x45)
        return QStringLiteral("F%1").arg(id - 0x3A + 1);
    // F13 to F24 sit in a separate range: 0x68 gives F13, 0x73 gives F24.
    if (id >= 0x68 && id <= 0x73)
        return QStringLiteral("F%1").arg(id - 0x68 + 13);
    for (const auto& [usage, name] : kNamed) {
        if (usage == id)
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

QString ShortcutTriggerText::portalTrigger(const HotKeyRecord& record) {
    QStringList parts = modifierNames(record, {{{ModifierKey::Control, "CTRL"},
                                                {ModifierKey::Alt, "ALT"},
                                                {ModifierKey::Shift, "SHIFT"},
                                                {ModifierKey::Meta, "LOGO"}}});
    parts << keyOf(record);
    // With no modifiers only the key remains, as in "t".
    return parts.join(QLatin1Char('+'));
}

QString ShortcutTriggerText::swayBinding(const HotKeyRecord& record) {
    QStringList parts = modifierNames(record, {{{ModifierKey::Meta, "$mod"},
                                                {ModifierKey::Control, "Ctrl"},
                                                {ModifierKey::Alt, "Mod1"},
                                                {ModifierKey::Shift, "Shift"}}});
    parts << keyOf(record);
    return QStringLiteral("bindsym %1 exec quillet toggle").arg(parts.join(QLatin1Char('+')));
}

QString ShortcutTriggerText::hyprlandBinding(const HotKeyRecord& record) {
    const QStringList modifiers = modifierNames(record, {{{ModifierKey::Meta, "SUPER"},
                                                          {ModifierKey::Control, "CTRL"},
                                                          {ModifierKey::Alt, "ALT"},
                                                          {ModifierKey::Shift, "SHIFT"}}});
    QString key = keyOf(record);
    // Upper-cases one-character names only, so 't' becomes 'T' while "F5" or "Return" stay as they
    // are.
    if (key.size() == 1)
        key = key.toUpper();
    // Modifiers are separated by spaces here, not '+'; with none the first field is left empty, as
    // in "bind = , T, exec, quillet toggle".
    return QStringLiteral("bind = %1, %2, exec, quillet toggle")
        .arg(modifiers.join(QLatin1Char(' ')), key);
}

} // namespace quillet

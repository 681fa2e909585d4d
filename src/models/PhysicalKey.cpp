/*
 * Holds one table of every known key, built on first use, and answers every lookup by scanning it:
 * by usage code, by the older logical identifier or by stored name. A PhysicalKey carries only its
 * usage code, and its name and label are looked up in the table again on each call. Each row ties
 * a usage code to a stored name, a logical identifier and a display label.
 */
#include "models/PhysicalKey.h"

#include "core/PlatformLabels.h"

#include <array>
#include <vector>

namespace quillet {
namespace {

// Layout-level identifiers of keys without a character of their own.
constexpr quint64 kSpecial = 0x00100000000ULL;
// Both tags set a bit above the low 32, so a tagged identifier never equals a plain character
// identifier, and identifiers with different tags never equal each other.
constexpr quint64 kModifier = 0x00200000000ULL;

// One table row; each lookup returns the first row that matches.
struct KeyInfo {
    quint32 usage;
    const char* name;
    quint64 logicalId;
    const char* label; // UTF-8; null for "Unknown"
};

// Rows are appended as letters, digits, named keys and then function keys, so this order decides
// which row a lookup meets first.
std::vector<KeyInfo> buildTable() {
    using namespace usage;
    std::vector<KeyInfo> t;
    static const std::array<const char*, 26> letters = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                        "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                        "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const std::array<const char*, 26> letterNames = {
        "keyA", "keyB", "keyC", "keyD", "keyE", "keyF", "keyG", "keyH", "keyI",
        "keyJ", "keyK", "keyL", "keyM", "keyN", "keyO", "keyP", "keyQ", "keyR",
        "keyS", "keyT", "keyU", "keyV", "keyW", "keyX", "keyY", "keyZ"};
    for (quint32 i = 0; i < 26; ++i)
        t.push_back({kKeyboardPage | (0x04 + i), letterNames[i], 'a' + i, letters[i]});
    static const std::array<const char*, 10> digits = {"1", "2", "3", "4", "5",
                                                       "6", "7", "8", "9", "0"};
    static const std::array<const char*, 10> digitNames = {"digit1", "digit2", "digit3", "digit4",
                                                           "digit5", "digit6", "digit7", "digit8",
                                                           "digit9", "digit0"};
    // Digits run from 1 to 9 and then 0, on usage ids 0x1E to 0x27, so "0" gets 0x27; the logical
    // identifier is the digit's own character.
    for (quint32 i = 0; i < 10; ++i)
        t.push_back({kKeyboardPage | (0x1E + i), digitNames[i], quint64(digits[i][0]), digits[i]});
    // A row with a null label shows "Unknown" from label(), except alt and meta, whose labels come
    // from the platform.
    const KeyInfo named[] = {
        {kKeyboardPage | 0x28, "enter", kSpecial | 0x0D, "\u21A9\uFE0E"},
        {kEscape, "escape", kSpecial | 0x1B, "Esc"},
        {kKeyboardPage | 0x2A, "backspace", kSpecial | 0x08, "\u2190"},
        {kKeyboardPage | 0x2B, "tab", kSpecial | 0x09, "\u21E5"},
        {kKeyboardPage | 0x2C, "space", 0x20, "\u2423"},
        {kKeyboardPage | 0x2D, "minus", '-', "-"},
        {kKeyboardPage | 0x2E, "equal", '=', "="},
        {kKeyboardPage | 0x2F, "bracketLeft", '[', "["},
        {kKeyboardPage | 0x30, "bracketRight", ']', "]"},
        {kKeyboardPage | 0x31, "backslash", '\\', "\\"},
        {kKeyboardPage | 0x33, "semicolon", ';', ";"},
        {kKeyboardPage | 0x34, "quote", '\'', "\""},
        {kKeyboardPage | 0x35, "backquote", '`', "`"},
        {kKeyboardPage | 0x36, "comma", ',', ","},
        {kKeyboardPage | 0x37, "period", '.', "."},
        {kKeyboardPage | 0x38, "slash", '/', "/"},
        {kCapsLock, "capsLock", kSpecial | 0x104, "\u21EA"},
        {kKeyboardPage | 0x46, "printScreen", kSpecial | 0x608, nullptr},
        {kKeyboardPage | 0x47, "scrollLock", kSpecial | 0x10C, nullptr},
        {kKeyboardPage | 0x48, "pause", kSpecial | 0x509, nullptr},
        {kKeyboardPage | 0x49, "insert", kSpecial | 0x407, nullptr},
        {kKeyboardPage | 0x4A, "home", kSpecial | 0x306, "\u2196"},
        {kKeyboardPage | 0x4B, "pageUp", kSpecial | 0x308, "\u21DE"},
        {kKeyboardPage | 0x4C, "delete", kSpecial | 0x7F, "\u232B"},
        {kKeyboardPage | 0x4D, "end", kSpecial | 0x305, "\u2198"},
        {kKeyboardPage | 0x4E, "pageDown", kSpecial | 0x307, "\u21DF"},
        {kKeyboardPage | 0x4F, "arrowRight", kSpecial | 0x303, "\u2192"},
        {kKeyboardPage | 0x50, "arrowLeft", kSpecial | 0x302, "\u2190"},
        {kKeyboardPage | 0x51, "arrowDown", kSpecial | 0x301, "\u2193"},
        {kKeyboardPage | 0x52, "arrowUp", kSpecial | 0x304, "\u2191"},
        {kKeyboardPage | 0x53, "numLock", kSpecial | 0x10A, nullptr},
        {kKeyboardPage | 0x65, "contextMenu", kSpecial | 0x505, nullptr},
        {kControlLeft, "controlLeft", kModifier | 0x100, "\u2303"},
        {kShiftLeft, "shiftLeft", kModifier | 0x102, "\u21E7"},
        {kAltLeft, "altLeft", kModifier | 0x104, nullptr},
        {kMetaLeft, "metaLeft", kModifier | 0x106, nullptr},
        {kControlRight, "controlRight", kModifier | 0x101, "\u2303"},
        {kShiftRight, "shiftRight", kModifier | 0x103, "\u21E7"},
        {kAltRight, "altRight", kModifier | 0x105, nullptr},
        {kMetaRight, "metaRight", kModifier | 0x107, nullptr},
        {kFn, "fn", kSpecial | 0x106, "fn"},
    };
    t.insert(t.end(), std::begin(named), std::end(named));
    static const std::array<const char*, 24> fnames = {
        "f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",  "f9",  "f10", "f11", "f12",
        "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24"};
    static const std::array<const char*, 12> flabels = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                        "F7", "F8", "F9", "F10", "F11", "F12"};
    // F1 to F12 take usage ids 0x3A to 0x45 and F13 to F24 continue at 0x68: f13 is 0x68 and f24
    // is 0x73. Logical identifiers run from 0x801 for f1 to 0x818 for f24, and only the first
    // twelve get a label.
    for (quint32 i = 0; i < 24; ++i) {
        const quint32 id = i < 12 ? 0x3A + i : 0x68 + (i - 12);
        t.push_back(
            {kKeyboardPage | id, fnames[i], kSpecial | (0x801 + i), i < 12 ? flabels[i] : nullptr});
    }
    return t;
}

const std::vector<KeyInfo>& table() {
    // The function-local static builds the table once, on the first call; C++ runs that
    // initialisation only once, even when several threads call at the same time.
    static const std::vector<KeyInfo> t = buildTable();
    return t;
}

// Linear scan; nullptr when no row has this code.
const KeyInfo* infoFor(quint32 usageCode) {
    for (const KeyInfo& k : table()) {
        if (k.usage == usageCode)
            return &k;
    }
    return nullptr;
}

} // namespace

std::optional<PhysicalKey> PhysicalKey::fromUsageCode(quint32 usageCode) {
    // Refusing codes outside the table means name() and label() find a row for every key made
    // here.
    if (!infoFor(usageCode))
        return std::nullopt;
    return PhysicalKey(usageCode);
}

std::optional<PhysicalKey> PhysicalKey::fromLogicalId(quint64 logicalId) {
    // Letters are identified by their lower-case character; accept the upper case too.
    if (logicalId >= 'A' && logicalId <= 'Z')
        logicalId += 'a' - 'A';
    for (const KeyInfo& k : table()) {
        if (k.logicalId == logicalId)
            return PhysicalKey(k.usage);
    }
    return std::nullopt;
}

std::optional<PhysicalKey> PhysicalKey::fromName(QStringView name) {
    for (const KeyInfo& k : table()) {
        // "KeyA", "keya" and "keyA" all match the keyA row.
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return PhysicalKey(k.usage);
    }
    return std::nullopt;
}

// Both codes are in the table (letter index 19 and the escape row), so these skip the lookup that
// fromUsageCode does.
PhysicalKey PhysicalKey::keyT() {
    return PhysicalKey(usage::kKeyT);
}
PhysicalKey PhysicalKey::escape() {
    return PhysicalKey(usage::kEscape);
}

QString PhysicalKey::name() const {
    const KeyInfo* info = infoFor(m_usageCode);
    return info ? QString::fromLatin1(info->name) : QString();
}

QString PhysicalKey::label() const {
    // Meta and alt are labelled before the table lookup because their rows carry no label.
    switch (m_usageCode) {
    case usage::kMetaLeft:
    case usage::kMetaRight:
        return PlatformLabels::commandKeyLabel();
    case usage::kAltLeft:
    case usage::kAltRight:
        return PlatformLabels::optionKeyLabel();
    default:
        break;
    }
    const KeyInfo* info = infoFor(m_usageCode);
    // Also "Unknown" for F13 to F24, print screen and the other rows with a null label.
    return info && info->label ? QString::fromUtf8(info->label) : QStringLiteral("Unknown");
}

} // namespace quillet

/*
 * Tests AppHotkey: the JSON it writes, the older JSON forms it still reads, the errors it raises,
 * which keys it accepts for in-app and global use, its display labels, and matching a key event
 * plus held modifiers against it. Two helpers build hotkeys from keyboard usage codes.
 * Q_DECLARE_METATYPE lets AppHotkey values sit in QTest data columns. Failed reads surface as
 * QuilletError of kind Format, and reading() tells them apart by their code.
 */
#include "core/QuilletError.h"
#include "models/AppHotkey.h"
#include "utils/AppHotkeyMatching.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace quillet;

namespace {

// Dereferences the optional from fromUsageCode, so callers must pass a usage code it recognises.
AppHotkey key(quint32 usage, std::vector<ModifierKey> mods) {
    return AppHotkey(*PhysicalKey::fromUsageCode(usage), std::move(mods));
}

// ORs a bare key id into the keyboard page, letting the label rows write short ids such as 0x28
// instead of full usage codes.
constexpr quint32 page(quint32 id) {
    return usage::kKeyboardPage | id;
}

} // namespace

// Required so AppHotkey can be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(quillet::AppHotkey)

class TestAppHotkey final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedFormAndFreshIdentifiers() {
        const AppHotkey hotkey = AppHotkey::defaultOverlay();
        const QString first = hotkey.toJsonString();
        const QString second = hotkey.toJsonString();
        // ordered_json keeps the members in the order written, which lets the key-order check
        // below test the serializer's output order.
        const auto json = nlohmann::ordered_json::parse(first.toStdString());
        QCOMPARE(json["key"]["usageCode"].get<int>(), 458775);
        QVERIFY(json["modifiers"] == nlohmann::ordered_json::parse("[\"meta\",\"shift\"]"));
        QCOMPARE(json["scope"].get<std::string>(), std::string("system"));
        std::vector<std::string> keys;
        for (const auto& [k, v] : json.items())
            keys.push_back(k);
        // The members come out in this fixed order.
        QCOMPARE(keys, (std::vector<std::string>{"identifier", "key", "modifiers", "scope"}));
        QVERIFY(first != second); // a new identifier on every save
        // Both strings read back equal to the original, even though their identifiers differ, so
        // equality ignores the identifier.
        QCOMPARE(AppHotkey::fromJsonString(first), hotkey);
        QCOMPARE(AppHotkey::fromJsonString(second), hotkey);
    }

    // A missing or empty string yields the fallback: the default overlay unless a second argument
    // names another hotkey.
    void fallbacks() {
        QCOMPARE(AppHotkey::fromJsonString(std::nullopt), AppHotkey::defaultOverlay());
        QCOMPARE(AppHotkey::fromJsonString(QString()), AppHotkey::defaultOverlay());
        QCOMPARE(AppHotkey::fromJsonString(QString(), AppHotkey::escape()), AppHotkey::escape());
    }

    void reading_data() {
        QTest::addColumn<QString>("json");
        // A row with an empty label but a non-empty errorCode expects that code. A row with both
        // empty expects a Format error with an empty code.
        QTest::addColumn<QString>("label"); // empty: the read fails
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("written form") << "{\"identifier\":\"x\",\"key\":{\"usageCode\":458793},"
                                         "\"modifiers\":[],\"scope\":\"system\"}"
                                      << "Esc"
                                      << "";
        QTest::newRow("no modifiers member") << "{\"key\":{\"usageCode\":458778}}"
                                             << "W"
                                             << "";
        // The label shows K, not the T that usage code 458775 gives the default overlay, so keyId
        // is read in preference to usageCode when both are present.
        QTest::newRow("layout key id first")
            << "{\"key\":{\"keyId\":107,\"usageCode\":458775},\"modifiers\":[\"control\"]}"
            << "Ctrl + K"
            << "";
        QTest::newRow("oldest form") << "{\"keyCode\":\"keyT\",\"modifiers\":[\"meta\",\"alt\"],"
                                        "\"identifier\":\"i\",\"scope\":\"system\"}"
                                     << "Super + Alt + T"
                                     << "";
        // The oldest form's key name is read without regard to case.
        QTest::newRow("oldest form, case") << "{\"keyCode\":\"ESCAPE\"}"
                                           << "Esc"
                                           << "";
        QTest::newRow("unknown usage") << "{\"key\":{\"usageCode\":12345}}"
                                       << ""
                                       << "invalid_keyboard_key";
        QTest::newRow("no key") << "{\"modifiers\":[\"meta\"]}"
                                << ""
                                << "invalid_keyboard_key";
        QTest::newRow("unknown key name") << "{\"keyCode\":\"hyper\"}"
                                          << ""
                                          << "invalid_keyboard_key";
        QTest::newRow("bad modifier")
            << "{\"key\":{\"usageCode\":458775},\"modifiers\":[\"meta\",\"hyper\"]}"
            << ""
            << "";
        QTest::newRow("not an object") << "[1,2]"
                                       << ""
                                       << "";
        QTest::newRow("not JSON") << "Cmd+T"
                                  << ""
                                  << "";
    }
    void reading() {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QFETCH(QString, errorCode);
        // A successful read must match the label. A throw is acceptable only for rows with an
        // empty label.
        try {
            const AppHotkey hotkey = AppHotkey::fromJsonString(json);
            QCOMPARE(hotkey.displayLabel(), label);
        } catch (const QuilletError& e) {
            QVERIFY2(label.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.kind(), QuilletError::Kind::Format);
            QCOMPARE(e.code(), errorCode);
            // Only the bad-modifier row contains hyper followed by a closing quote and bracket;
            // the unknown-key-name row has a brace there instead. Its message must name the
            // rejected value and also mention capsLock.
            if (json.contains(QLatin1String("hyper\"]")))
                QVERIFY(e.message().contains(QLatin1String("hyper")) &&
                        e.message().contains(QLatin1String("capsLock")));
        }
    }

    // Modifier order is part of a hotkey's identity: the same key with Meta and Shift swapped
    // compares unequal and hashes differently. The label follows the stored order.
    void orderMatters() {
        const AppHotkey a = key(usage::kKeyT, {ModifierKey::Meta, ModifierKey::Shift});
        const AppHotkey b = key(usage::kKeyT, {ModifierKey::Shift, ModifierKey::Meta});
        QVERIFY(!(a == b));
        QVERIFY(a.hash() != b.hash());
        QCOMPARE(a.displayLabel(), QStringLiteral("Super + Shift + T"));
    }

    // A bare Escape is accepted in the app but not globally. A modifier key combined with its own
    // modifier is rejected for both. A modifier key combined with a different modifier is accepted
    // for both.
    void validity_data() {
        QTest::addColumn<AppHotkey>("hotkey");
        QTest::addColumn<bool>("forApp");
        QTest::addColumn<bool>("forGlobal");
        QTest::newRow("bare escape") << AppHotkey::escape() << true << false;
        QTest::newRow("default") << AppHotkey::defaultOverlay() << true << true;
        QTest::newRow("meta + left meta")
            << key(usage::kMetaLeft, {ModifierKey::Meta}) << false << false;
        QTest::newRow("shift + right shift")
            << key(usage::kShiftRight, {ModifierKey::Shift}) << false << false;
        QTest::newRow("control + left shift")
            << key(usage::kShiftLeft, {ModifierKey::Control}) << true << true;
        QTest::newRow("caps lock + caps lock")
            << key(usage::kCapsLock, {ModifierKey::CapsLock}) << false << false;
    }
    void validity() {
        QFETCH(AppHotkey, hotkey);
        QTEST(hotkey.isValidForApp(), "forApp");
        QTEST(hotkey.isValidForGlobal(), "forGlobal");
    }

    // F13 has no label and shows "Unknown". Backspace and forward delete use the arrow and erase
    // glyphs given here, and the left Control key alone shows the ⌃ glyph.
    void labels_data() {
        QTest::addColumn<AppHotkey>("hotkey");
        QTest::addColumn<QString>("label");
        QTest::newRow("return") << key(page(0x28), {}) << QStringLiteral("\u21A9\uFE0E");
        QTest::newRow("backspace like left") << key(page(0x2A), {}) << QStringLiteral("←");
        QTest::newRow("space") << key(page(0x2C), {ModifierKey::Alt}) << QStringLiteral("Alt + ␣");
        QTest::newRow("quote") << key(page(0x34), {}) << QStringLiteral("\"");
        QTest::newRow("backslash") << key(page(0x31), {}) << QStringLiteral("\\");
        QTest::newRow("F12") << key(page(0x45), {ModifierKey::Fn}) << QStringLiteral("Fn + F12");
        QTest::newRow("F13 unlabelled") << key(page(0x68), {}) << QStringLiteral("Unknown");
        QTest::newRow("digit") << key(page(0x27), {ModifierKey::CapsLock})
                               << QStringLiteral("Caps Lock + 0");
        QTest::newRow("forward delete") << key(page(0x4C), {}) << QStringLiteral("⌫");
        QTest::newRow("command key") << key(usage::kMetaRight, {}) << QStringLiteral("Super");
        QTest::newRow("control key") << key(usage::kControlLeft, {}) << QStringLiteral("⌃");
    }
    void labels() {
        QFETCH(AppHotkey, hotkey);
        QTEST(hotkey.displayLabel(), "label");
    }

    void matching_data() {
        QTest::addColumn<AppHotkey>("hotkey");
        QTest::addColumn<int>("phase");
        QTest::addColumn<quint32>("usageCode");
        // For example, 0b1011 is meta, shift and alt.
        QTest::addColumn<int>("held"); // bits: meta, shift, control, alt
        QTest::addColumn<bool>("matches");
        const AppHotkey open = AppHotkey::defaultOverlay();
        const int down = int(AppKeyEvent::Phase::Down);
        QTest::newRow("exact") << open << down << usage::kKeyT << 0b0011 << true;
        QTest::newRow("extra alt held") << open << down << usage::kKeyT << 0b1011 << false;
        QTest::newRow("shift missing") << open << down << usage::kKeyT << 0b0001 << false;
        QTest::newRow("other key") << open << down << usage::kEscape << 0b0011 << false;
        // Only the Down phase matches; Repeat and Up of the same key do not.
        QTest::newRow("escape repeat") << AppHotkey::escape() << int(AppKeyEvent::Phase::Repeat)
                                       << usage::kEscape << 0 << false;
        QTest::newRow("escape up")
            << AppHotkey::escape() << int(AppKeyEvent::Phase::Up) << usage::kEscape << 0 << false;
        QTest::newRow("escape down") << AppHotkey::escape() << down << usage::kEscape << 0 << true;
        // HeldModifiers has no Caps Lock field, so a hotkey listing Caps Lock cannot match even an
        // otherwise exact press. A listed Fn, by contrast, is ignored and matches.
        QTest::newRow("caps lock listed")
            << key(usage::kEscape, {ModifierKey::CapsLock}) << down << usage::kEscape << 0 << false;
        QTest::newRow("fn ignored")
            << key(usage::kEscape, {ModifierKey::Fn}) << down << usage::kEscape << 0 << true;
    }
    void matching() {
        QFETCH(AppHotkey, hotkey);
        QFETCH(int, phase);
        QFETCH(quint32, usageCode);
        QFETCH(int, held);
        // Unpacks the row's bits in the column's order: bit 0 meta, bit 1 shift, bit 2 control,
        // bit 3 alt.
        const HeldModifiers mods{bool(held & 1), bool(held & 2), bool(held & 4), bool(held & 8)};
        QTEST(matchesAppHotkey({AppKeyEvent::Phase(phase), usageCode}, mods, hotkey), "matches");
    }
};

// No GUI is needed to parse, label or match hotkeys.
QTEST_GUILESS_MAIN(TestAppHotkey)
#include "tst_apphotkey.moc"

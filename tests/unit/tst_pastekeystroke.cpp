// The paste keystroke of the Wayland protocols, read back through libxkbcommon as the compositor
// and the receiving program read it: the keymap compiles on its own, each chord gives the keysym
// and modifiers a program's paste shortcut matches, and the modifier state sent with each step is
// the one the keymap itself arrives at.
#include "nativehost/PasteKeystroke.h"

#include <QTest>

#include <xkbcommon/xkbcommon.h>

#include <memory>

using namespace quillet;

namespace {

struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateDeleter {
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};

// xkb numbers keys 8 above the Linux codes.
constexpr uint32_t kXkbOffset = 8;

} // namespace

class TestPasteKeystroke final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chordsReadBackThroughTheKeymap_data();
    void chordsReadBackThroughTheKeymap();
};

void TestPasteKeystroke::chordsReadBackThroughTheKeymap_data() {
    QTest::addColumn<PasteKeys>("keys");
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("modifiers");
    QTest::newRow("ctrl+v") << PasteKeys::ControlV << uint(XKB_KEY_v)
                            << uint(PasteKeystroke::kControlMask);
    QTest::newRow("ctrl+shift+v") << PasteKeys::ControlShiftV << uint(XKB_KEY_V)
                                  << uint(PasteKeystroke::kControlMask |
                                          PasteKeystroke::kShiftMask);
    QTest::newRow("shift+insert") << PasteKeys::ShiftInsert << uint(XKB_KEY_Insert)
                                  << uint(PasteKeystroke::kShiftMask);
}

void TestPasteKeystroke::chordsReadBackThroughTheKeymap() {
    QFETCH(PasteKeys, keys);
    QFETCH(uint, keysym);
    QFETCH(uint, modifiers);

    // No include path: the keymap must not need the system's keyboard data.
    std::unique_ptr<xkb_context, ContextDeleter> context(
        xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                       XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    QVERIFY(context);
    const QByteArray text = PasteKeystroke::keymap();
    QVERIFY(text.endsWith('\0'));
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(xkb_keymap_new_from_string(
        context.get(), text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    QVERIFY2(keymap, "the keymap does not compile");
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(keymap.get()));

    const std::vector<PasteKeystroke::Step> steps = PasteKeystroke::steps(keys);
    QCOMPARE(steps.size() % 2, size_t(0));
    const size_t chordLength = steps.size() / 2;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PasteKeystroke::Step& step = steps[i];
        QCOMPARE(step.pressed, i < chordLength);
        const xkb_keycode_t code = step.key + kXkbOffset;
        if (i == chordLength - 1) {
            // The last key pressed, with every modifier before it held.
            QCOMPARE(xkb_state_key_get_one_sym(state.get(), code), xkb_keysym_t(keysym));
            QCOMPARE(xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED),
                     xkb_mod_mask_t(modifiers));
        }
        xkb_state_update_key(state.get(), code, step.pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        QCOMPARE(xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED),
                 xkb_mod_mask_t(step.modifiers));
    }
    QCOMPARE(steps.back().modifiers, 0U);
    // Released in the reverse order of pressing.
    for (size_t i = 0; i < chordLength; ++i)
        QCOMPARE(steps[steps.size() - 1 - i].key, steps[i].key);
}

QTEST_GUILESS_MAIN(TestPasteKeystroke)
#include "tst_pastekeystroke.moc"

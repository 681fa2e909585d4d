/*
 * Types into the focused window through one virtual keyboard. create() finds the manager global
 * and the seat, writes the fixed keymap to a sealed memory file, makes the keyboard and hands it
 * the keymap. send() then replays the keystroke's steps on it, each key followed by the modifier
 * state that step gives. The connection is held by reference and must outlive the sender; only the
 * keyboard and manager proxies are owned here.
 */
#include "nativehost/VirtualKeyboardSender.h"

#include "nativehost/PasteKeystroke.h"
#include "nativehost/WaylandConnection.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QDebug>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
namespace quillet {

namespace {

constexpr uint32_t kKeymapFormatXkbV1 = 1; // wl_keyboard.keymap_format.xkb_v1

// The keymap in a sealed memory file, as the compositor maps it; -1 when none could be made.
int keymapFile(const QByteArray& keymap) {
    const int fd = memfd_create("quillet-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    qsizetype written = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped; a zero or
    // failed write gives up and closes the descriptor.
    while (written < keymap.size()) {
        const ssize_t n =
            write(fd, keymap.constData() + written, static_cast<size_t>(keymap.size() - written));
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += n;
    }
    // Sealed so that neither size nor content can change once the compositor maps it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

uint32_t milliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Cut to 32 bits, the count wraps about every 49.7 days (2^32 ms).
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

std::unique_ptr<VirtualKeyboardSender>
VirtualKeyboardSender::create(WaylandConnection& connection) {
    const auto global = connection.global("zwp_virtual_keyboard_manager_v1");
    if (!global || !connection.seat())
        return nullptr;
    const QByteArray keymap = PasteKeystroke::keymap();
    const int fd = keymapFile(keymap);
    if (fd < 0) {
        qWarning() << "Paste into the active window: no memory file for the keymap";
        return nullptr;
    }
    auto* manager = reinterpret_cast<zwp_virtual_keyboard_manager_v1*>(
        connection.bind(*global, &zwp_virtual_keyboard_manager_v1_interface, 1));
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, connection.seat());
    zwp_virtual_keyboard_v1_keymap(keyboard, kKeymapFormatXkbV1, fd,
                                   static_cast<uint32_t>(keymap.size()));
    // libwayland sends a duplicate of the descriptor with the request, so this one is closed at
    // once.
    close(fd);
    connection.flush();
    return std::unique_ptr<VirtualKeyboardSender>(
        new VirtualKeyboardSender(connection, manager, keyboard));
}

VirtualKeyboardSender::VirtualKeyboardSender(WaylandConnection& connection,
                                             zwp_virtual_keyboard_manager_v1* manager,
                                             zwp_virtual_keyboard_v1* keyboard)
    : m_connection(connection)
    , m_manager(manager)
    , m_keyboard(keyboard) {
}

VirtualKeyboardSender::~VirtualKeyboardSender() {
    // The keyboard goes before the manager that made it.
    zwp_virtual_keyboard_v1_destroy(m_keyboard);
    zwp_virtual_keyboard_manager_v1_destroy(m_manager);
}

QString VirtualKeyboardSender::means() const {
    return QCoreApplication::translate("quillet::VirtualKeyboardSender",
                                       "through the compositor's virtual keyboard");
}

void VirtualKeyboardSender::send(PasteKeys keys) {
    for (const PasteKeystroke::Step& step : PasteKeystroke::steps(keys)) {
        zwp_virtual_keyboard_v1_key(m_keyboard, milliseconds(), step.key, step.pressed ? 1 : 0);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, step.modifiers, 0, 0, 0);
    }
    m_connection.flush();
}

} // namespace quillet

#pragma once

#include "nativehost/WaylandKeySender.h"

#include <memory>

struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace quillet {

class WaylandConnection;

// The wlroots form (sway, Hyprland and others): zwp_virtual_keyboard_manager_v1. The keys come
// from one virtual keyboard, made at the start, with a keymap of its own, so that they mean the
// same whatever layout the user types with. (A keyboard made for each keystroke would be a new
// device each time, and programs such as Qt's lose the first key after the compositor announces
// one.)
class VirtualKeyboardSender final : public WaylandKeySender {
public:
    // Null when the compositor does not offer the protocol or has no seat.
    static std::unique_ptr<VirtualKeyboardSender> create(WaylandConnection& connection);
    ~VirtualKeyboardSender() override;
    VirtualKeyboardSender(const VirtualKeyboardSender&) = delete;
    VirtualKeyboardSender& operator=(const VirtualKeyboardSender&) = delete;

    QString means() const override;
    void send(PasteKeys keys) override;

private:
    VirtualKeyboardSender(WaylandConnection& connection, zwp_virtual_keyboard_manager_v1* manager,
                          zwp_virtual_keyboard_v1* keyboard);

    WaylandConnection& m_connection;
    zwp_virtual_keyboard_manager_v1* m_manager;
    zwp_virtual_keyboard_v1* m_keyboard;
};

} // namespace quillet

#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QString>

#include <memory>

namespace quillet {

// The clipboard channel for this session: the Wayland one on a Wayland session whose compositor
// lets a clipboard manager follow the clipboard, the X11 one otherwise.
struct ClipboardChannelChoice {
    std::unique_ptr<ClipboardChannel> channel;
    // Which channel runs, for the log.
    QString description;
    // Said once in the tray when a Wayland session falls back to X11; empty otherwise.
    QString notice;

    static ClipboardChannelChoice forThisSession();
};

} // namespace quillet

#include "app/ClipboardChannelChoice.h"

#include "nativehost/WaylandClipboardChannel.h"
#include "nativehost/X11ClipboardChannel.h"

namespace quillet {

ClipboardChannelChoice ClipboardChannelChoice::forThisSession() {
    ClipboardChannelChoice choice;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        choice.channel = std::make_unique<X11ClipboardChannel>();
        choice.description = QStringLiteral("X11");
        return choice;
    }
    QString reason;
    if (auto wayland = WaylandClipboardChannel::create(&reason)) {
        choice.description = QStringLiteral("Wayland (%1)").arg(wayland->protocolName());
        choice.channel = std::move(wayland);
        return choice;
    }
    choice.channel = std::make_unique<X11ClipboardChannel>();
    choice.description = QStringLiteral("X11 through XWayland, because %1").arg(reason);
    choice.notice = QStringLiteral(
        "This Wayland desktop does not let clipboard managers follow the clipboard, so copies "
        "made in Wayland programs may be missed. Copies made in X11 programs are kept.");
    return choice;
}

} // namespace quillet

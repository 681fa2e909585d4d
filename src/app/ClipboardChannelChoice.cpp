/*
 * Picks how this session's clipboard is followed. Without WAYLAND_DISPLAY it is the X11 channel.
 * With it, a Wayland channel is tried first and named after its protocol. If none can be made, it
 * falls back to X11 through XWayland, with the reason in the description. A user notice is set
 * only when the absence says copies from Wayland programs do not reach X11.
 */
#include "app/ClipboardChannelChoice.h"

#include "nativehost/WaylandClipboardChannel.h"
#include "nativehost/X11ClipboardChannel.h"
#include <QCoreApplication>

namespace quillet {

ClipboardChannelChoice ClipboardChannelChoice::forThisSession() {
    ClipboardChannelChoice choice;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        choice.channel = std::make_unique<X11ClipboardChannel>();
        choice.description = QStringLiteral("X11");
        return choice;
    }
    WaylandClipboardChannel::Absence absence;
    if (auto wayland = WaylandClipboardChannel::create(&absence)) {
        choice.description = QStringLiteral("Wayland (%1)").arg(wayland->protocolName());
        choice.channel = std::move(wayland);
        return choice;
    }
    // XWayland's active window says nothing of where a Wayland program's copy came from: the
    // source is the X11 program that owns the copy, if any.
    choice.channel =
        std::make_unique<X11ClipboardChannel>(X11ClipboardChannel::SourceApp::SelectionOwner);
    choice.description = QStringLiteral("X11 through XWayland, because %1").arg(absence.reason);
    // When copies do reach X11, returning here leaves the notice unset, because no Wayland copy is
    // missed.
    if (absence.copiesReachX11) {
        choice.description +=
            QStringLiteral("; GNOME hands copies made in Wayland programs to X11, so they are "
                           "kept too (their source app is unknown)");
        return choice;
    }
    choice.notice = QCoreApplication::translate(
        "quillet::ClipboardChannelChoice",
        "This Wayland desktop does not let clipboard managers follow the clipboard, so copies "
        "made in Wayland programs may be missed. Copies made in X11 programs are kept.");
    return choice;
}

} // namespace quillet

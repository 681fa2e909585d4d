#pragma once

#include "nativehost/SwayIpcConnection.h"
#include "nativehost/WindowPlacer.h"

#include <memory>

namespace quillet {

// Places the window through sway's IPC socket: sway puts an X11 window where it likes when it
// maps it (a floating one in the middle of the screen) and does so on every map, so the window
// is moved each time sway says it mapped it, and at once when it is shown already.
class SwayWindowPlacer final : public WindowPlacer {
    Q_OBJECT
public:
    // Null unless this is a Wayland session whose SWAYSOCK names a socket that answers.
    static std::unique_ptr<SwayWindowPlacer> forThisSession();
    // Null when nothing listens at `socketPath`.
    static std::unique_ptr<SwayWindowPlacer> connectTo(const QString& socketPath);

    void place(quint32 window, QRect frame) override;

private:
    SwayWindowPlacer() = default;
    void onReceived(quint32 type, const QByteArray& payload);
    void move();

    SwayIpcConnection m_connection;
    quint32 m_window = 0;
    QRect m_frame;
};

} // namespace quillet

/*
 * Moves one window to an absolute position through sway's IPC. It subscribes to window events on
 * connecting, sends a move command when place is called, and sends it again when sway reports a
 * new window with that id, which covers a window placed before it was shown. Replies to
 * run-command requests are only checked and logged.
 */
#include "nativehost/SwayWindowPlacer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillet {

std::unique_ptr<SwayWindowPlacer> SwayWindowPlacer::forThisSession() {
    // Needs both a Wayland display and sway's socket; otherwise it returns null and logs nothing.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("SWAYSOCK"))
        return nullptr;
    auto placer = connectTo(qEnvironmentVariable("SWAYSOCK"));
    if (placer)
        qInfo().noquote() << "Window placement: through sway's IPC socket";
    else
        qInfo().noquote() << "Window placement: sway's IPC socket does not answer; sway places "
                             "the strip in the middle of the screen";
    return placer;
}

std::unique_ptr<SwayWindowPlacer> SwayWindowPlacer::connectTo(const QString& socketPath) {
    std::unique_ptr<SwayWindowPlacer> placer(new SwayWindowPlacer());
    if (!placer->m_connection.open(socketPath))
        return nullptr;
    // The raw pointer is captured since the unique_ptr is returned; the placer is also the
    // connection's context object, so the link ends with it.
    SwayWindowPlacer* self = placer.get();
    connect(&placer->m_connection, &SwayIpcConnection::received, self,
            [self](quint32 type, const QByteArray& payload) { self->onReceived(type, payload); });
    placer->m_connection.send(SwayIpcFrames::kSubscribe, "[\"window\"]");
    return placer;
}

void SwayWindowPlacer::place(quint32 window, QRect frame) {
    m_window = window;
    m_frame = frame;
    // A window not shown yet has no container: sway answers that nothing matched.
    move();
}

void SwayWindowPlacer::move() {
    // Zero means place has not been called yet.
    if (m_window == 0)
        return;
    const QString command = QStringLiteral("[id=%1] move absolute position %2 px %3 px")
                                .arg(m_window)
                                .arg(m_frame.x())
                                .arg(m_frame.y());
    m_connection.send(SwayIpcFrames::kRunCommand, command.toUtf8());
}

void SwayWindowPlacer::onReceived(quint32 type, const QByteArray& payload) {
    if (type == SwayIpcFrames::kRunCommand) {
        // Nothing matches a window that is not shown; anything else is worth telling (a
        // configuration that keeps the window tiled, say).
        for (const QJsonValue result : QJsonDocument::fromJson(payload).array()) {
            // The reply is a JSON array with one result per command; a failure whose error starts
            // "No matching" is the expected case of a window not yet shown.
            const QString error = result[QLatin1String("error")].toString();
            if (!result[QLatin1String("success")].toBool() &&
                !error.startsWith(QLatin1String("No matching"))) {
                qInfo().noquote() << "Window placement: sway did not move the window:" << error;
            }
        }
        return;
    }
    // Only window events matter here, and only once place has named a window.
    if (type != SwayIpcFrames::kWindowEvent || m_window == 0)
        return;
    const QJsonObject event = QJsonDocument::fromJson(payload).object();
    if (event.value(QLatin1String("change")).toString() != QLatin1String("new"))
        return;
    const QJsonObject container = event.value(QLatin1String("container")).toObject();
    if (container.value(QLatin1String("window")).toInteger() == qint64(m_window))
        move();
}

} // namespace quillet

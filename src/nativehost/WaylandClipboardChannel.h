#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QObject>
#include <QPointer>

#include <memory>

struct wl_proxy;

namespace quillet {

class DataControlDevice;
class DataControlOffer;
class DataControlSource;
class ForeignToplevelTracker;
class WaylandConnection;
struct DataControlProtocol;

// The clipboard of a Wayland session, read and written as a clipboard manager through the
// data-control protocol (ext-data-control-v1, else its wlroots predecessor) on a connection of
// our own. Every new selection is reported at once; content that a password manager marks as
// secret is not offered; the primary selection is left alone.
class WaylandClipboardChannel final : public QObject, public ClipboardChannel {
    Q_OBJECT
public:
    // Largest clipboard content taken in one transfer.
    static constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

    // Why a compositor gives no channel, and what the X11 one sees instead.
    struct Absence {
        QString reason;
        // The compositor (mutter) hands every Wayland program's copy to X11 as well.
        bool copiesReachX11 = false;
    };

    // The channel of the compositor named by WAYLAND_DISPLAY; null, with why, when there is none
    // or it offers neither protocol.
    static std::unique_ptr<WaylandClipboardChannel> create(Absence* absence = nullptr);
    ~WaylandClipboardChannel() override;

    // The protocol in use: "ext_data_control_manager_v1" or "zwlr_data_control_manager_v1".
    QString protocolName() const;
    bool reportsEveryChange() const override { return true; }

    QCoro::Task<std::optional<qint64>> getChangeCount() override;
    QCoro::Task<std::optional<ClipboardContent>> readClipboard() override;
    QCoro::Task<std::optional<QString>> frontmostAppName() override;
    QCoro::Task<> writeClipboard(ClipboardWriteRequest request) override;

private:
    WaylandClipboardChannel(std::unique_ptr<WaylandConnection> connection,
                            const DataControlProtocol& protocol, wl_proxy* manager);
    void selectionChanged();
    QCoro::Task<std::optional<QByteArray>> receive(std::shared_ptr<DataControlOffer> offer,
                                                   QString mimeType, qint64 maxBytes);
    QCoro::Task<std::optional<QByteArray>> receiveImage(std::shared_ptr<DataControlOffer> offer);

    std::unique_ptr<WaylandConnection> m_connection;
    const DataControlProtocol& m_protocol;
    wl_proxy* m_manager;
    std::unique_ptr<DataControlDevice> m_device;
    std::unique_ptr<ForeignToplevelTracker> m_toplevels;
    QPointer<DataControlSource> m_source;
    qint64 m_changeCount = 0;
};

} // namespace quillet

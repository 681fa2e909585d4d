#pragma once

#include "nativehost/ClipboardChannel.h"
#include "nativehost/PipeReader.h"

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
// secret is not offered. The primary selection is read and set the same way where the
// compositor's protocol version has it (ext, wlroots' version 2).
class WaylandClipboardChannel final : public QObject, public ClipboardChannel {
    Q_OBJECT
public:
    // How long a type may stay silent once the capture has what it waits for (another type).
    static constexpr std::chrono::milliseconds kOtherTypesIdle{300};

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

    bool offersSelection() const override;
    QCoro::Task<std::optional<ClipboardContent>> readSelection() override;
    QCoro::Task<> writeSelection(ClipboardWriteRequest request) override;

private:
    WaylandClipboardChannel(std::unique_ptr<WaylandConnection> connection,
                            const DataControlProtocol& protocol, wl_proxy* manager,
                            uint32_t version);
    void selectionChanged();
    QCoro::Task<std::optional<ClipboardContent>> readOffer(std::shared_ptr<DataControlOffer> offer);
    QCoro::Task<PipeReader::Result> receive(std::shared_ptr<DataControlOffer> offer,
                                            QString mimeType, qint64 maxBytes,
                                            PipeTransferGroup* group);
    QCoro::Task<PipeReader::Result> receiveImage(std::shared_ptr<DataControlOffer> offer,
                                                 PipeTransferGroup* group);
    // The source of a write, set with `set` on the device.
    DataControlSource* newSource(const ClipboardWriteRequest& request);

    std::unique_ptr<WaylandConnection> m_connection;
    const DataControlProtocol& m_protocol;
    wl_proxy* m_manager;
    std::unique_ptr<DataControlDevice> m_device;
    std::unique_ptr<ForeignToplevelTracker> m_toplevels;
    QPointer<DataControlSource> m_source;
    uint32_t m_version;
    bool m_started = false;
    qint64 m_changeCount = 0;
};

} // namespace quillet

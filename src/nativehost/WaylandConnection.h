#pragma once

#include <QByteArray>
#include <QObject>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct wl_display;
struct wl_interface;
struct wl_proxy;
struct wl_registry;
struct wl_seat;
struct wl_callback;

namespace quillet {

// A client connection of our own to the Wayland compositor, driven by the Qt event loop: the
// display's socket wakes the loop when events arrive, and requests are flushed before the loop
// sleeps. Nothing here blocks once the connection is set up.
class WaylandConnection final : public QObject {
    Q_OBJECT
public:
    struct Global {
        uint32_t name = 0;
        QByteArray interface;
        uint32_t version = 0;
    };

    // The compositor named by WAYLAND_DISPLAY, with its globals listed; null when none answers.
    static std::unique_ptr<WaylandConnection> open();
    ~WaylandConnection() override;

    wl_display* display() const { return m_display; }
    std::optional<Global> global(const char* interface) const;
    // Binds a global at the lower of its version and ours.
    wl_proxy* bind(const Global& global, const wl_interface* interface, uint32_t version);
    // The first seat, bound on first use; null when the compositor has none.
    wl_seat* seat();
    // Waits for the compositor to handle every request sent so far (a blocking round trip, for
    // set-up only).
    bool roundTrip();
    // Resolves once the compositor has handled every request sent so far, without blocking.
    QCoro::Task<bool> sync();
    void flush();
    bool isBroken() const { return m_broken; }

Q_SIGNALS:
    void broken();
    void synced(quint32 serial);

private:
    explicit WaylandConnection(wl_display* display);
    void readEvents();
    void fail();
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);
    static void onSyncDone(void* data, wl_callback* callback, uint32_t serial);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    std::vector<Global> m_globals;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    quint32 m_nextSync = 0;
    bool m_broken = false;
};

} // namespace quillet

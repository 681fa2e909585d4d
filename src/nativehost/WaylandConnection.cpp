/*
 * Runs one client connection to the Wayland compositor inside Qt's event loop. open() connects and
 * makes a first round trip so that the registry has listed its globals, which global() and bind()
 * then look up. Events are read when a socket notifier fires. Requests go out on flush(), which
 * the loop's aboutToBlock and a write notifier also call. sync() waits for the compositor to
 * answer a callback, matched by serial. Every failure goes through fail(), which marks the
 * connection broken once; from then on, later calls do nothing or report failure.
 */
#include "nativehost/WaylandConnection.h"

#include <QAbstractEventDispatcher>
#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>

#include <QCoro/QCoroSignal>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace quillet {

namespace {

// One is made on the heap for each sync() and deleted when its callback answers; the serial lets
// each waiter on synced() pick out its own answer.
struct SyncRequest {
    WaylandConnection* connection;
    quint32 serial;
};

// A compositor that answers nothing for this long is treated as gone for that wait.
constexpr std::chrono::milliseconds kSyncTimeout{5000};

} // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::open() {
    // wl_display_connect(nullptr) falls back to a default socket name, so without WAYLAND_DISPLAY
    // no connection is tried at all.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // The round trip fills the list of globals; on failure the unique_ptr deletes the connection.
    if (!connection->roundTrip())
        return nullptr;
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display)
    : m_display(display) {
    static const wl_registry_listener registryListener{&onGlobal, &onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    const int fd = wl_display_get_fd(m_display);
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // Enabled only while flush() finds the socket full.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &WaylandConnection::flush);
    // Requests made while handling an event or a Qt signal go out before the loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &WaylandConnection::flush);
}

WaylandConnection::~WaylandConnection() {
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    // Requests still queued are sent before the display is closed.
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

void WaylandConnection::onGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                                 uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    self->m_globals.push_back({name, QByteArray(interface), version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    // A global the compositor withdraws leaves the list, so global() no longer finds it.
    std::erase_if(self->m_globals, [name](const Global& g) { return g.name == name; });
}

std::optional<WaylandConnection::Global> WaylandConnection::global(const char* interface) const {
    const auto found =
        std::find_if(m_globals.cbegin(), m_globals.cend(),
                     [interface](const Global& g) { return g.interface == interface; });
    if (found == m_globals.cend())
        return std::nullopt;
    return *found;
}

wl_proxy* WaylandConnection::bind(const Global& global, const wl_interface* interface,
                                  uint32_t version) {
    // The version bound is the lower of what the compositor offers and what is asked: asking for 3
    // of a global at 2 binds 2.
    return static_cast<wl_proxy*>(
        wl_registry_bind(m_registry, global.name, interface, std::min(global.version, version)));
}

wl_seat* WaylandConnection::seat() {
    if (!m_seat) {
        // Bound at first use. It stays null when the compositor lists no seat, so each call looks
        // again.
        if (const auto g = global("wl_seat"))
            m_seat = reinterpret_cast<wl_seat*>(bind(*g, &wl_seat_interface, 1));
    }
    return m_seat;
}

bool WaylandConnection::roundTrip() {
    if (m_broken || wl_display_roundtrip(m_display) < 0) {
        fail();
        return false;
    }
    return true;
}

void WaylandConnection::onSyncDone(void* data, wl_callback* callback, uint32_t) {
    auto* request = static_cast<SyncRequest*>(data);
    wl_callback_destroy(callback);
    WaylandConnection* connection = request->connection;
    const quint32 serial = request->serial;
    delete request;
    Q_EMIT connection->synced(serial);
}

QCoro::Task<bool> WaylandConnection::sync() {
    if (m_broken)
        co_return false;
    static const wl_callback_listener syncListener{&onSyncDone};
    const quint32 serial = ++m_nextSync;
    wl_callback* callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &syncListener, new SyncRequest{this, serial});
    flush();
    QPointer<WaylandConnection> self(this);
    while (self && !m_broken) {
        // The timeout holds for each signal: an answer to another sync starts the wait for this
        // one afresh.
        auto answer = qCoro(this, &WaylandConnection::synced, kSyncTimeout);
        const std::optional<quint32> done = co_await answer;
        if (!done)
            co_return false;
        if (*done == serial)
            co_return true;
    }
    co_return false;
}

void WaylandConnection::readEvents() {
    if (m_broken)
        return;
    // Events already queued must be handled before reading more.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            fail();
            return;
        }
    }
    // The socket may have nothing to read after all (the read does not block then).
    const bool readFailed = wl_display_read_events(m_display) < 0 && errno != EAGAIN;
    if (readFailed || wl_display_dispatch_pending(m_display) < 0) {
        fail();
        return;
    }
    // Handlers may have made requests, and those are sent now.
    flush();
}

void WaylandConnection::flush() {
    if (m_broken)
        return;
    if (wl_display_flush(m_display) >= 0) {
        m_writeNotifier->setEnabled(false);
        return;
    }
    if (errno == EAGAIN) {
        m_writeNotifier->setEnabled(true); // the socket is full: go on when it drains
        return;
    }
    fail();
}

void WaylandConnection::fail() {
    if (m_broken)
        return;
    m_broken = true;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    // wl_display_get_error gives the error the display recorded; zero falls back to errno.
    const int error = wl_display_get_error(m_display);
    qWarning().noquote() << "The Wayland connection was lost:"
                         << QString::fromLocal8Bit(std::strerror(error ? error : errno));
    Q_EMIT broken();
}

} // namespace quillet

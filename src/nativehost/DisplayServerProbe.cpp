#include "nativehost/DisplayServerProbe.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillet {

namespace {

using Clock = std::chrono::steady_clock;

QString seconds(std::chrono::milliseconds deadline) {
    return QString::number(std::chrono::duration<double>(deadline).count(), 'g', 3);
}

// The compositor answers a sync request. False when it did not within the deadline; true also
// when it refused the connection or broke it (the clipboard's channel choice reports that).
bool waylandAnswers(std::chrono::milliseconds deadline) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return true;
    const auto end = Clock::now() + deadline;
    bool done = false;
    static const wl_callback_listener listener{[](void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }};
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &listener, &done);
    bool broken = false;
    while (!done && !broken) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                broken = true;
        }
        if (done || broken) {
            wl_display_cancel_read(display);
            break;
        }
        wl_display_flush(display);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            break;
        }
        broken = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    if (!done)
        wl_callback_destroy(callback);
    wl_display_disconnect(display);
    return done || broken;
}

// The X server sends its setup (xcb_connect returns). xcb waits without a limit, so it waits on
// a thread of its own; one still waiting when the deadline passes is left behind, since the
// program ends then.
bool x11Answers(std::chrono::milliseconds deadline) {
    struct Attempt {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
    };
    auto attempt = std::make_shared<Attempt>();
    std::thread([attempt] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        xcb_disconnect(connection);
        const std::lock_guard<std::mutex> guard(attempt->lock);
        attempt->done = true;
        attempt->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(attempt->lock);
    return attempt->finished.wait_for(guard, deadline, [&] { return attempt->done; });
}

} // namespace

QString DisplayServerProbe::unanswered(bool checkX11, std::chrono::milliseconds deadline) {
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty() && !waylandAnswers(deadline)) {
        return QStringLiteral("The Wayland compositor at \"%1\" took the connection but did not "
                              "answer within %2 s.")
            .arg(wayland, seconds(deadline));
    }
    const QString x11 = qEnvironmentVariable("DISPLAY");
    if (checkX11 && !x11.isEmpty() && !x11Answers(deadline)) {
        return QStringLiteral("The X display \"%1\" took the connection but did not answer "
                              "within %2 s.")
            .arg(x11, seconds(deadline));
    }
    return {};
}

} // namespace quillet

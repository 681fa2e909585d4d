#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct wl_array;
struct wl_seat;

namespace quillet {

class WaylandConnection;

// Follows the compositor's list of application windows (zwlr_foreign_toplevel_manager_v1) to
// tell which application's window is active.
class ForeignToplevelTracker final {
public:
    // Null when the compositor does not offer the list.
    static std::unique_ptr<ForeignToplevelTracker> create(WaylandConnection& connection);
    ~ForeignToplevelTracker();
    ForeignToplevelTracker(const ForeignToplevelTracker&) = delete;
    ForeignToplevelTracker& operator=(const ForeignToplevelTracker&) = delete;

    struct Toplevel {
        // Stays the same for as long as the window is open; never 0.
        quint64 id = 0;
        QString appId;
    };

    // The app id of the active window; null when none is active or it has no app id.
    std::optional<QString> activeAppId() const;
    // The active window; null when none is.
    std::optional<Toplevel> active() const;
    // Whether the window is active now; null once it has closed.
    std::optional<bool> isActive(quint64 id) const;
    // Asks the compositor to give the window the seat's keyboard.
    void activate(quint64 id, wl_seat* seat);

private:
    struct Window {
        quint64 id = 0;
        QString appId;
        bool activated = false;
        // Changes take effect together at the handle's "done".
        QString pendingAppId;
        bool pendingActivated = false;
    };

    explicit ForeignToplevelTracker(zwlr_foreign_toplevel_manager_v1* manager);
    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* handle);
    static void onManagerFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
    static void onAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId);
    static void onState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* state);
    static void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
    static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);

    zwlr_foreign_toplevel_manager_v1* m_manager;
    std::map<zwlr_foreign_toplevel_handle_v1*, Window> m_windows;
    quint64 m_lastId = 0;
};

} // namespace quillet

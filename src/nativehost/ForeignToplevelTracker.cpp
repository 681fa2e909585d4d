/*
 * Binds the wlroots foreign-toplevel manager and mirrors each announced window into a map keyed by
 * its handle, giving each window a local id from a growing counter. App id and state events go
 * into pending fields and take effect only at the handle's done event, so a query never sees a
 * half-applied update. Each query scans the map in full. Closed windows are erased and their
 * handles destroyed; on destruction the remaining handles are destroyed and the manager is asked
 * to stop, unless the compositor has already finished it.
 */
#include "nativehost/ForeignToplevelTracker.h"

#include "nativehost/WaylandConnection.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace quillet {

namespace {

// Empty handlers fill the listener slots for events the tracker does not follow, because
// libwayland calls the slot of every event it dispatches.
void ignoreTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {
}
void ignoreOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {
}
void ignoreParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {
}

} // namespace

std::unique_ptr<ForeignToplevelTracker>
ForeignToplevelTracker::create(WaylandConnection& connection) {
    // Null when the compositor does not list the manager global.
    const auto global = connection.global("zwlr_foreign_toplevel_manager_v1");
    if (!global)
        return nullptr;
    // Asks for version 3 of the manager interface.
    auto* manager = reinterpret_cast<zwlr_foreign_toplevel_manager_v1*>(
        connection.bind(*global, &zwlr_foreign_toplevel_manager_v1_interface, 3));
    return std::unique_ptr<ForeignToplevelTracker>(new ForeignToplevelTracker(manager));
}

ForeignToplevelTracker::ForeignToplevelTracker(zwlr_foreign_toplevel_manager_v1* manager)
    : m_manager(manager) {
    static const zwlr_foreign_toplevel_manager_v1_listener listener{&onToplevel,
                                                                    &onManagerFinished};
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &listener, this);
}

ForeignToplevelTracker::~ForeignToplevelTracker() {
    // Stop is sent only while the manager still exists, because onManagerFinished destroys it and
    // sets the pointer to null.
    for (const auto& [handle, window] : m_windows)
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_stop(m_manager);
}

// Returns the first match in map order, which is the order of the handle pointers; with two
// activated windows, which one is returned depends on their addresses.
std::optional<QString> ForeignToplevelTracker::activeAppId() const {
    for (const auto& [handle, window] : m_windows) {
        if (window.activated && !window.appId.isEmpty())
            return window.appId;
    }
    return std::nullopt;
}

std::optional<ForeignToplevelTracker::Toplevel> ForeignToplevelTracker::active() const {
    for (const auto& [handle, window] : m_windows) {
        if (window.activated)
            return Toplevel{window.id, window.appId};
    }
    return std::nullopt;
}

// A closed window is no longer in the map, so null tells closed apart from inactive; ids are never
// reused because the counter only grows.
std::optional<bool> ForeignToplevelTracker::isActive(quint64 id) const {
    for (const auto& [handle, window] : m_windows) {
        if (window.id == id)
            return window.activated;
    }
    return std::nullopt;
}

// Does nothing when the seat is null or no open window has the id.
void ForeignToplevelTracker::activate(quint64 id, wl_seat* seat) {
    for (const auto& [handle, window] : m_windows) {
        if (window.id == id && seat)
            zwlr_foreign_toplevel_handle_v1_activate(handle, seat);
    }
}

void ForeignToplevelTracker::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                        zwlr_foreign_toplevel_handle_v1* handle) {
    static const zwlr_foreign_toplevel_handle_v1_listener listener{
        &ignoreTitle, &onAppId, &ignoreOutput, &ignoreOutput,
        &onState,     &onDone,  &onClosed,     &ignoreParent};
    auto* self = static_cast<ForeignToplevelTracker*>(data);
    // The pre-increment makes the first id 1, so 0 never names a window.
    self->m_windows[handle] = Window{.id = ++self->m_lastId};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, self);
}

void ForeignToplevelTracker::onManagerFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    // The compositor sends no more windows; the manager is gone on its side.
    auto* self = static_cast<ForeignToplevelTracker*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(self->m_manager);
    self->m_manager = nullptr;
}

void ForeignToplevelTracker::onAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                                     const char* appId) {
    // The entry already exists from onToplevel; an empty app id is stored here but ignored at
    // done.
    static_cast<ForeignToplevelTracker*>(data)->m_windows[handle].pendingAppId =
        QString::fromUtf8(appId);
}

void ForeignToplevelTracker::onState(void* data, zwlr_foreign_toplevel_handle_v1* handle,
                                     wl_array* state) {
    bool activated = false;
    // wl_array counts its size in bytes, so 8 bytes hold two states; the window is activated if
    // any one of them is ACTIVATED.
    const auto* states = static_cast<const uint32_t*>(state->data);
    for (size_t i = 0; i < state->size / sizeof(uint32_t); ++i)
        activated = activated || states[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    // Each state event replaces the whole list, so a window whose new list lacks ACTIVATED becomes
    // inactive at the next done.
    static_cast<ForeignToplevelTracker*>(data)->m_windows[handle].pendingActivated = activated;
}

void ForeignToplevelTracker::onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    Window& window = static_cast<ForeignToplevelTracker*>(data)->m_windows[handle];
    // An empty pending app id keeps the previous one. Pending values are not cleared after done,
    // so a later done with no new app_id applies the same values again.
    if (!window.pendingAppId.isEmpty())
        window.appId = window.pendingAppId;
    window.activated = window.pendingActivated;
}

void ForeignToplevelTracker::onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    // The map entry goes before the handle is destroyed, so the destructor never destroys this
    // handle a second time.
    static_cast<ForeignToplevelTracker*>(data)->m_windows.erase(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

} // namespace quillet

#pragma once

#include <cstdint>

struct wl_interface;
struct wl_proxy;
struct wl_seat;

namespace quillet {

// The events of a data-control device, offer and source. ext-data-control-v1 and its wlroots
// predecessor send the same events with the same arguments, so one listener layout serves both.
struct DataControlDeviceListener {
    void (*dataOffer)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*selection)(void* data, wl_proxy* device, wl_proxy* offer);
    void (*finished)(void* data, wl_proxy* device);
    void (*primarySelection)(void* data, wl_proxy* device, wl_proxy* offer);
};

struct DataControlOfferListener {
    void (*offer)(void* data, wl_proxy* offer, const char* mimeType);
};

struct DataControlSourceListener {
    void (*send)(void* data, wl_proxy* source, const char* mimeType, int32_t fd);
    void (*cancelled)(void* data, wl_proxy* source);
};

// The requests of one of the two data-control protocols, over untyped proxies, so that the
// manager, device, offer and source classes have one code path for both.
struct DataControlProtocol {
    const char* managerName;
    const wl_interface* managerInterface;
    uint32_t version;
    wl_proxy* (*createSource)(wl_proxy* manager);
    wl_proxy* (*getDevice)(wl_proxy* manager, wl_seat* seat);
    void (*destroyManager)(wl_proxy* manager);
    void (*setSelection)(wl_proxy* device, wl_proxy* source);
    // From version 2 of the wlroots protocol, in every version of ext.
    void (*setPrimarySelection)(wl_proxy* device, wl_proxy* source);
    uint32_t firstPrimarySelectionVersion;
    void (*destroyDevice)(wl_proxy* device);
    void (*offer)(wl_proxy* source, const char* mimeType);
    void (*destroySource)(wl_proxy* source);
    void (*receive)(wl_proxy* offer, const char* mimeType, int32_t fd);
    void (*destroyOffer)(wl_proxy* offer);

    // ext-data-control-v1 (wayland-protocols staging).
    static const DataControlProtocol& ext();
    // zwlr_data_control_manager_v1 (wlroots compositors, KWin 5.27).
    static const DataControlProtocol& wlr();
};

// Installs a listener table on a proxy of either protocol (the generated add_listener
// functions do exactly this for their own table type).
int addDataControlListener(wl_proxy* proxy, const void* listener, void* data);

} // namespace quillet

/*
 * Builds two constant tables of function pointers, one per data-control protocol, each wrapping
 * that protocol's generated request functions behind untyped wl_proxy pointers; ext() and wlr()
 * hand out references to them. Callers keep one code path and choose a table, and every cast
 * between wl_proxy and a generated type happens inside these lambdas. addDataControlListener
 * installs the shared listener layouts on proxies of either protocol; static_asserts check that
 * each layout has the size of the generated table it stands in for.
 */
#include "nativehost/DataControlProtocol.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quillet {

namespace {

// Reinterprets an untyped proxy as the generated type of the chosen protocol; nothing checks it,
// so the caller must pass a proxy that belongs to that protocol.
template <class T> T* as(wl_proxy* proxy) {
    return reinterpret_cast<T*>(proxy);
}

// The reverse cast, so that requests which create objects return the untyped form the tables hold.
template <class T> wl_proxy* untyped(T* object) {
    return reinterpret_cast<wl_proxy*>(object);
}

// The listener tables have the layout of the generated ones: one function pointer per event, in
// the protocol's order.
static_assert(sizeof(DataControlDeviceListener) == sizeof(ext_data_control_device_v1_listener));
// Equal sizes catch a table with a different number of entries, but not one whose events come in
// another order or take other arguments.
static_assert(sizeof(DataControlDeviceListener) == sizeof(zwlr_data_control_device_v1_listener));
static_assert(sizeof(DataControlOfferListener) == sizeof(ext_data_control_offer_v1_listener));
static_assert(sizeof(DataControlOfferListener) == sizeof(zwlr_data_control_offer_v1_listener));
static_assert(sizeof(DataControlSourceListener) == sizeof(ext_data_control_source_v1_listener));
static_assert(sizeof(DataControlSourceListener) == sizeof(zwlr_data_control_source_v1_listener));

using ExtManager = ext_data_control_manager_v1;
using ExtDevice = ext_data_control_device_v1;
using ExtSource = ext_data_control_source_v1;
using ExtOffer = ext_data_control_offer_v1;
using WlrManager = zwlr_data_control_manager_v1;
using WlrDevice = zwlr_data_control_device_v1;
using WlrSource = zwlr_data_control_source_v1;
using WlrOffer = zwlr_data_control_offer_v1;

// The initializers follow the field order of DataControlProtocol; the second 1 is
// firstPrimarySelectionVersion, so primary selection counts as available from the first version
// onward.
const DataControlProtocol kExt{
    "ext_data_control_manager_v1",
    &ext_data_control_manager_v1_interface,
    1,
    [](wl_proxy* m) {
        // The typed source returned by the generated call goes back out as wl_proxy.
        return untyped(ext_data_control_manager_v1_create_data_source(as<ExtManager>(m)));
    },
    [](wl_proxy* m, wl_seat* seat) {
        return untyped(ext_data_control_manager_v1_get_data_device(as<ExtManager>(m), seat));
    },
    [](wl_proxy* m) { ext_data_control_manager_v1_destroy(as<ExtManager>(m)); },
    [](wl_proxy* d, wl_proxy* s) {
        ext_data_control_device_v1_set_selection(as<ExtDevice>(d), as<ExtSource>(s));
    },
    [](wl_proxy* d, wl_proxy* s) {
        ext_data_control_device_v1_set_primary_selection(as<ExtDevice>(d), as<ExtSource>(s));
    },
    1,
    [](wl_proxy* d) { ext_data_control_device_v1_destroy(as<ExtDevice>(d)); },
    [](wl_proxy* s, const char* type) { ext_data_control_source_v1_offer(as<ExtSource>(s), type); },
    [](wl_proxy* s) { ext_data_control_source_v1_destroy(as<ExtSource>(s)); },
    [](wl_proxy* o, const char* type, int32_t fd) {
        ext_data_control_offer_v1_receive(as<ExtOffer>(o), type, fd);
    },
    [](wl_proxy* o) { ext_data_control_offer_v1_destroy(as<ExtOffer>(o)); },
};

// Here the version field is 2, and the first version with primary selection comes from the
// generated constant rather than from a literal.
const DataControlProtocol kWlr{
    "zwlr_data_control_manager_v1",
    &zwlr_data_control_manager_v1_interface,
    2,
    [](wl_proxy* m) {
        return untyped(zwlr_data_control_manager_v1_create_data_source(as<WlrManager>(m)));
    },
    [](wl_proxy* m, wl_seat* seat) {
        return untyped(zwlr_data_control_manager_v1_get_data_device(as<WlrManager>(m), seat));
    },
    [](wl_proxy* m) { zwlr_data_control_manager_v1_destroy(as<WlrManager>(m)); },
    [](wl_proxy* d, wl_proxy* s) {
        zwlr_data_control_device_v1_set_selection(as<WlrDevice>(d), as<WlrSource>(s));
    },
    [](wl_proxy* d, wl_proxy* s) {
        zwlr_data_control_device_v1_set_primary_selection(as<WlrDevice>(d), as<WlrSource>(s));
    },
    ZWLR_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION_SINCE_VERSION,
    [](wl_proxy* d) { zwlr_data_control_device_v1_destroy(as<WlrDevice>(d)); },
    [](wl_proxy* s, const char* type) {
        zwlr_data_control_source_v1_offer(as<WlrSource>(s), type);
    },
    [](wl_proxy* s) { zwlr_data_control_source_v1_destroy(as<WlrSource>(s)); },
    [](wl_proxy* o, const char* type, int32_t fd) {
        zwlr_data_control_offer_v1_receive(as<WlrOffer>(o), type, fd);
    },
    [](wl_proxy* o) { zwlr_data_control_offer_v1_destroy(as<WlrOffer>(o)); },
};

} // namespace

// Returns a namespace-scope constant that lives for the whole program, so classes that keep it by
// reference never outlive it.
const DataControlProtocol& DataControlProtocol::ext() {
    return kExt;
}

const DataControlProtocol& DataControlProtocol::wlr() {
    return kWlr;
}

// Returns whatever wl_proxy_add_listener returns, which is -1 when the proxy already has a
// listener.
int addDataControlListener(wl_proxy* proxy, const void* listener, void* data) {
    // libwayland reads the table as an array of function pointers and never writes it.
    using Implementation = void (**)(void);
    // The const_cast is harmless only because libwayland reads the table and never writes it.
    return wl_proxy_add_listener(
        proxy, reinterpret_cast<Implementation>(const_cast<void*>(listener)), data);
}

} // namespace quillet

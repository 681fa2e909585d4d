/*
 * Wraps a Wayland data-control device proxy. onDataOffer announces offers and holds them in
 * m_pending until a selection or primary-selection event claims one. The claimed offer moves into
 * m_selection or m_primary, and a signal follows. After the finished event, the setters send
 * nothing and every held offer is dropped. The destructor releases offers before destroying the
 * device.
 */
#include "nativehost/DataControlDevice.h"

#include "nativehost/DataControlOffer.h"
#include "nativehost/DataControlProtocol.h"

namespace quillet {

DataControlDevice::DataControlDevice(const DataControlProtocol& protocol, wl_proxy* device,
                                     QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_device(device) {
    // One static listener serves every instance; `this` is passed as user data so each callback
    // finds its own object.
    static const DataControlDeviceListener listener{&onDataOffer, &onSelection, &onFinished,
                                                    &onPrimarySelection};
    addDataControlListener(m_device, &listener, this);
}

DataControlDevice::~DataControlDevice() {
    // Offers are released before the device proxy they came from is destroyed.
    m_pending.clear();
    m_selection.reset();
    m_primary.reset();
    m_protocol.destroyDevice(m_device);
}

void DataControlDevice::setSelection(wl_proxy* source) {
    // Once the finished event has arrived, no request is sent on the device.
    if (!m_finished)
        m_protocol.setSelection(m_device, source);
}

void DataControlDevice::setPrimarySelection(wl_proxy* source) {
    if (!m_finished)
        m_protocol.setPrimarySelection(m_device, source);
}

void DataControlDevice::onDataOffer(void* data, wl_proxy*, wl_proxy* offer) {
    auto* self = static_cast<DataControlDevice*>(data);
    // An offer is stored under its proxy; a second announcement of the same proxy replaces the
    // earlier wrapper.
    self->m_pending[offer] = std::make_shared<DataControlOffer>(self->m_protocol, offer);
}

std::shared_ptr<DataControlOffer> DataControlDevice::takeOffer(wl_proxy* offer) {
    const auto found = m_pending.find(offer);
    if (found == m_pending.end())
        return nullptr;
    // Removing the offer from m_pending leaves the selection as its only holder. An offer that was
    // never announced yields null, which clears the selection.
    std::shared_ptr<DataControlOffer> taken = std::move(found->second);
    m_pending.erase(found);
    return taken;
}

void DataControlDevice::onSelection(void* data, wl_proxy*, wl_proxy* offer) {
    auto* self = static_cast<DataControlDevice*>(data);
    // A null offer means the selection is empty; selectionChanged is emitted either way.
    self->m_selection = offer ? self->takeOffer(offer) : nullptr;
    Q_EMIT self->selectionChanged();
}

void DataControlDevice::onPrimarySelection(void* data, wl_proxy*, wl_proxy* offer) {
    auto* self = static_cast<DataControlDevice*>(data);
    self->m_primary = offer ? self->takeOffer(offer) : nullptr;
    Q_EMIT self->primarySelectionChanged();
}

void DataControlDevice::onFinished(void* data, wl_proxy*) {
    auto* self = static_cast<DataControlDevice*>(data);
    // The flag is set before the offers are cleared, so setSelection and setPrimarySelection
    // called from a finished handler do nothing.
    self->m_finished = true;
    self->m_pending.clear();
    self->m_selection.reset();
    self->m_primary.reset();
    Q_EMIT self->finished();
}

} // namespace quillet

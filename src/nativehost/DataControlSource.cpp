#include "nativehost/DataControlSource.h"

#include "nativehost/DataControlProtocol.h"
#include "nativehost/PipeWriter.h"

#include <unistd.h>

namespace quillet {

DataControlSource::DataControlSource(const DataControlProtocol& protocol, wl_proxy* source,
                                     std::map<QString, QByteArray> data, QObject* parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_source(source)
    , m_data(std::move(data)) {
    static const DataControlSourceListener listener{&onSend, &onCancelled};
    addDataControlListener(m_source, &listener, this);
    for (const auto& [type, bytes] : m_data)
        m_protocol.offer(m_source, type.toUtf8().constData());
}

DataControlSource::~DataControlSource() {
    m_protocol.destroySource(m_source);
}

void DataControlSource::onSend(void* data, wl_proxy*, const char* mimeType, int32_t fd) {
    auto* self = static_cast<DataControlSource*>(data);
    const auto found = self->m_data.find(QString::fromUtf8(mimeType));
    if (found == self->m_data.end()) {
        ::close(fd);
        return;
    }
    // The writer shares the bytes and outlives this source if the selection changes meanwhile;
    // its parent is the source's parent, which serves every transfer to its end.
    new PipeWriter(fd, found->second, self->parent());
}

void DataControlSource::onCancelled(void* data, wl_proxy*) {
    Q_EMIT static_cast<DataControlSource*>(data)->cancelled();
}

} // namespace quillet

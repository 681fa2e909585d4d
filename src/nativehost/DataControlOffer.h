#pragma once

#include "nativehost/PipeReader.h"

#include <QByteArray>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

struct wl_proxy;

namespace quillet {

struct DataControlProtocol;
class WaylandConnection;

// What another program offers as the selection: its MIME types, and each one's data on request.
class DataControlOffer final {
public:
    DataControlOffer(const DataControlProtocol& protocol, wl_proxy* offer);
    ~DataControlOffer();
    DataControlOffer(const DataControlOffer&) = delete;
    DataControlOffer& operator=(const DataControlOffer&) = delete;

    const QStringList& mimeTypes() const { return m_mimeTypes; }
    bool offers(const QString& mimeType) const { return m_mimeTypes.contains(mimeType); }
    // The data in one of the offered types, read through a pipe without blocking; no data when
    // the other program fails to send it, sends more than maxBytes (tooLarge) or stalls.
    QCoro::Task<PipeReader::Result> receive(WaylandConnection& connection, QString mimeType,
                                            qint64 maxBytes, PipeTransferGroup* group = nullptr);

private:
    static void onOffer(void* data, wl_proxy* offer, const char* mimeType);

    const DataControlProtocol& m_protocol;
    wl_proxy* m_offer;
    QStringList m_mimeTypes;
};

} // namespace quillet

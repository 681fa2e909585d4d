#include "nativehost/DataControlOffer.h"

#include "nativehost/DataControlProtocol.h"
#include "nativehost/PipeReader.h"
#include "nativehost/WaylandConnection.h"

#include <fcntl.h>
#include <unistd.h>

namespace quillet {

namespace {

// The X11 clipboard gives a silent owner as long between two increments.
constexpr std::chrono::milliseconds kIdleTimeout{5000};
// A larger pipe buffer lets a large image arrive in fewer wakeups.
constexpr int kPipeSize = 1024 * 1024;

} // namespace

DataControlOffer::DataControlOffer(const DataControlProtocol& protocol, wl_proxy* offer)
    : m_protocol(protocol)
    , m_offer(offer) {
    static const DataControlOfferListener listener{&onOffer};
    addDataControlListener(m_offer, &listener, this);
}

DataControlOffer::~DataControlOffer() {
    m_protocol.destroyOffer(m_offer);
}

void DataControlOffer::onOffer(void* data, wl_proxy*, const char* mimeType) {
    static_cast<DataControlOffer*>(data)->m_mimeTypes.append(QString::fromUtf8(mimeType));
}

QCoro::Task<PipeReader::Result> DataControlOffer::receive(WaylandConnection& connection,
                                                          QString mimeType, qint64 maxBytes,
                                                          PipeTransferGroup* group) {
    int fds[2];
    if (connection.isBroken() || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        co_return PipeReader::Result{};
    ::fcntl(fds[0], F_SETPIPE_SZ, kPipeSize);
    m_protocol.receive(m_offer, mimeType.toUtf8().constData(), fds[1]);
    // libwayland has its own copy of the write end until the request is sent; ours must close
    // so that the reader sees the end of the data when the sender closes its copy.
    ::close(fds[1]);
    connection.flush();
    auto read = PipeReader::readAll(fds[0], maxBytes, kIdleTimeout, group);
    co_return co_await read;
}

} // namespace quillet

#include "nativehost/QtHttpTransport.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace quillet {
namespace {

HttpAnswer answerOf(QNetworkReply& reply) {
    HttpAnswer answer;
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    answer.body = reply.readAll();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::TimeoutError:
        answer.failure = HttpAnswer::Failure::Timeout;
        break;
    case QNetworkReply::OperationCanceledError:
        // Also what a transfer timeout ends with.
        answer.failure = HttpAnswer::Failure::Cancelled;
        break;
    default:
        answer.failure = HttpAnswer::Failure::Network;
        break;
    }
    answer.error = reply.errorString();
    return answer;
}

} // namespace

QtHttpTransport::~QtHttpTransport() {
    // Each abort finishes its call, which forgets it; the loop goes over a copy so that it ends
    // whatever an abort does.
    const std::map<quint64, QNetworkReply*> running = m_running;
    for (const auto& [call, reply] : running)
        abort(call);
}

quint64 QtHttpTransport::start(HttpCall call, Done done) {
    QNetworkRequest request(call.url);
    if (call.timeoutMs > 0)
        request.setTransferTimeout(call.timeoutMs);
    for (const auto& [name, value] : std::as_const(call.headers))
        request.setRawHeader(name, value);
    QNetworkReply* reply = call.sendsBody
                               ? m_network.sendCustomRequest(request, call.method, call.body)
                               : m_network.sendCustomRequest(request, call.method);
    const quint64 id = ++m_next;
    m_running.emplace(id, reply);
    QObject::connect(reply, &QNetworkReply::finished, &m_network,
                     [this, id, reply, done = std::move(done)]() mutable {
                         m_running.erase(id);
                         reply->deleteLater();
                         // Called from here, as what runs on may end this transport and this
                         // very function object with it.
                         const Done callback = std::move(done);
                         callback(answerOf(*reply));
                     });
    return id;
}

void QtHttpTransport::abort(quint64 call) {
    const auto it = m_running.find(call);
    if (it == m_running.end())
        return;
    it->second->abort(); // finishes the call, which forgets it
}

} // namespace quillet

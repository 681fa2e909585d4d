/*
 * Declares the Qt Network transport, which numbers each started call and keeps its reply in a map
 * under that number until the reply finishes.
 */
#pragma once

#include "nativehost/HttpTransport.h"

#include <QNetworkAccessManager>

#include <map>

class QNetworkReply;

namespace quillet {

// HTTP over Qt Network; lives in the network module.
class QtHttpTransport final : public HttpTransport {
public:
    QtHttpTransport() = default;
    ~QtHttpTransport() override;
    QtHttpTransport(const QtHttpTransport&) = delete;
    QtHttpTransport& operator=(const QtHttpTransport&) = delete;

    quint64 start(HttpCall call, Done done) override;
    void abort(quint64 call) override;

private:
    QNetworkAccessManager m_network;
    std::map<quint64, QNetworkReply*> m_running;
    // Pre-incremented by start, so the first id handed out is 1.
    quint64 m_next = 0;
};

} // namespace quillet

/*
 * A plain value type that handlers return and the server base writes out; the factories fill
 * status, body and a Content-Type header.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <nlohmann/json.hpp>

namespace localbase {

// What a handler answers: status, headers and body.
struct HttpReply {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Serializes with dump(), so an ordered_json keeps its key order in the body.
    static HttpReply json(int status, const nlohmann::ordered_json& body) {
        HttpReply reply;
        reply.status = status;
        reply.body = QByteArray::fromStdString(body.dump());
        reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        return reply;
    }
    static HttpReply rawJson(int status, QByteArray body) {
        HttpReply reply;
        reply.status = status;
        reply.body = std::move(body);
        reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        return reply;
    }
    // No body and no Content-Type, as for the 204 of a sign-out.
    static HttpReply empty(int status) {
        HttpReply reply;
        reply.status = status;
        return reply;
    }
};

} // namespace localbase

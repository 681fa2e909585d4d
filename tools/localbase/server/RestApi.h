#pragma once

#include "ApiKeys.h"
#include "HttpReply.h"
#include "Jwt.h"

#include <QByteArray>
#include <QHttpServerRequest>
#include <QList>
#include <QString>

#include <optional>

namespace localbase {

class PgConnection;
struct PgResult;
struct RequestContext;

// PostgREST's surface under /rest/v1 for the sync tables: select with filters, order and limit;
// insert and upsert (merge or ignore duplicates), single and bulk; update and delete with
// filters. Every
// statement runs as the caller's role with its claims, so row-level security decides. SQL is
// built only from allow-listed, quoted table and column names; every value is a bound parameter.
class RestApi final {
public:
    RestApi(PgConnection& db, const Jwt& jwt, const ApiKeys& keys);

    HttpReply handle(const QHttpServerRequest& request, const QString& path);

private:
    HttpReply select(const QHttpServerRequest& request, const QString& table,
                     const RequestContext& context);
    HttpReply insert(const QHttpServerRequest& request, const QString& table,
                     const RequestContext& context);
    HttpReply remove(const QHttpServerRequest& request, const QString& table,
                     const RequestContext& context);
    HttpReply update(const QHttpServerRequest& request, const QString& table,
                     const RequestContext& context);
    // Runs a delete or update whose SQL answers the changed rows as one JSON array, in the
    // request's role; the rows are the reply when the request prefers them, else 204.
    HttpReply changeRows(const QHttpServerRequest& request, const QByteArray& method,
                         const QByteArray& sql, const QList<std::optional<QByteArray>>& params,
                         const RequestContext& context);
    HttpReply sqlError(const PgResult& result, const RequestContext& context);

    PgConnection& m_db;
    const Jwt& m_jwt;
    const ApiKeys& m_keys;
};

} // namespace localbase

#pragma once

#include "ApiKeys.h"
#include "HttpReply.h"
#include "Jwt.h"

#include <QHttpServerRequest>
#include <QString>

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
    HttpReply sqlError(const PgResult& result, const RequestContext& context);

    PgConnection& m_db;
    const Jwt& m_jwt;
    const ApiKeys& m_keys;
};

} // namespace localbase

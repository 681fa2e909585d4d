#pragma once

#include "ApiKeys.h"
#include "HttpReply.h"
#include "Jwt.h"

#include <QHttpServerRequest>
#include <QString>

#include <optional>

namespace localbase {

class PgConnection;
struct RequestContext;

// Storage's object surface under /storage/v1: upload (POST, PUT, x-upsert; multipart or raw),
// authenticated download, and deletion (DELETE of one object, or of the bucket with a body
// naming "prefixes": the objects' paths). The object row is written and read as the caller's role,
// so the bucket's policies decide; the bytes are kept under the storage folder.
class StorageApi final {
public:
    StorageApi(PgConnection& db, const Jwt& jwt, const ApiKeys& keys, QString folder);

    HttpReply handle(const QHttpServerRequest& request, const QString& path);

    // "bucket/a/b" with empty segments dropped; null for "." or ".." segments.
    static std::optional<QStringList> objectPath(const QString& path);

private:
    HttpReply upload(const QHttpServerRequest& request, const QStringList& segments,
                     const RequestContext& context);
    HttpReply download(const QHttpServerRequest& request, const QStringList& segments,
                       const RequestContext& context);
    HttpReply remove(const QHttpServerRequest& request, const QStringList& segments,
                     const RequestContext& context);
    QString fileFor(const QString& bucket, const QString& name) const;

    PgConnection& m_db;
    const Jwt& m_jwt;
    const ApiKeys& m_keys;
    QString m_folder;
};

} // namespace localbase

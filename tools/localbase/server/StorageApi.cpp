/*
 * Serves the storage object routes: handle validates the path, builds the caller's context and
 * dispatches by HTTP method to upload, download or remove. Each of those opens a transaction in
 * the caller's role through RequestContext::begin, runs its SQL against storage.objects on the
 * shared connection, and ends it with commit or rollback. Object bytes live on disk under
 * m_folder, at the path fileFor derives from bucket and name. Upload writes the file after
 * inserting the row and before committing it, while remove deletes files only after commit and
 * only for the rows the database reported as deleted.
 */
#include "StorageApi.h"

#include "JsonInput.h"
#include "PgConnection.h"
#include "RequestContext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace localbase {

namespace {

// Only "500" keeps its HTTP status; storageError("404", ...) goes out as HTTP 400 with statusCode
// "404" in the body, and so do 403, 409 and 415.
HttpReply storageError(const char* statusCode, const char* error, const QString& message) {
    // The classic API answers 400 and carries the real status as a string.
    const int http = QByteArray(statusCode) == "500" ? 500 : 400;
    return HttpReply::json(
        http, {{"statusCode", statusCode}, {"error", error}, {"message", message.toStdString()}});
}

// What an upload carries. The defaults stay when nothing overrides them, so a raw body sent
// without Content-Type is stored as application/octet-stream with no-cache.
struct Upload {
    QByteArray bytes;
    QByteArray contentType = "application/octet-stream";
    QByteArray cacheControl = "no-cache";
};

// The first file part of a multipart body and its cacheControl field; or the raw body.
std::optional<Upload> readUpload(const QHttpServerRequest& request) {
    // Null means a multipart body that could not be read: no boundary, a part with no delimiter
    // after it, a part with no blank line ending its headers, or no file part at all.
    Upload upload;
    const QByteArray type = requestHeader(request, "Content-Type");
    // Any type other than multipart takes the whole body as the object, with the request's own
    // Content-Type and Cache-Control headers as its metadata.
    if (!type.startsWith("multipart/form-data")) {
        upload.bytes = request.body();
        if (!type.isEmpty())
            upload.contentType = type;
        const QByteArray cache = requestHeader(request, "Cache-Control");
        if (!cache.isEmpty())
            upload.cacheControl = cache;
        return upload;
    }
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return std::nullopt;
    // 9 is the length of "boundary=", so everything after it becomes the boundary; a quoted value
    // keeps only the text between the quotes.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    // Parts are separated by "--" plus the boundary, and the closing delimiter is followed by a
    // further "--".
    const QByteArray delimiter = "--" + boundary;
    const QByteArray body = request.body();
    bool haveFile = false;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // The closing delimiter ends the scan even when more bytes follow it.
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CRLF after the delimiter
        // A part runs up to the next delimiter; if no delimiter follows, the body is unreadable.
        const qsizetype next = body.indexOf(delimiter, pos);
        if (next < 0)
            return std::nullopt;
        // The part's headers end inside the part: each byte is looked at a bounded number of
        // times, however the body is shaped.
        const qsizetype inPart =
            QByteArrayView(body.constData() + pos, std::max<qsizetype>(next - pos, 0))
                .indexOf("\r\n\r\n");
        if (inPart < 0)
            return std::nullopt;
        const qsizetype headersEnd = pos + inPart;
        const QByteArray headers = body.mid(pos, headersEnd - pos);
        // Content runs from after the blank line to two bytes before the next delimiter, dropping
        // the CRLF in front of it. For example, headers ending at offset 40 and a delimiter at 60
        // give the 14 bytes 44 to 57.
        const QByteArray content = body.mid(headersEnd + 4, next - headersEnd - 4 - 2);
        const bool isFile = headers.contains("filename=");
        // Only the first part with a filename becomes the object; later file parts are checked
        // only for the cacheControl name.
        if (isFile && !haveFile) {
            haveFile = true;
            upload.bytes = content;
            // The part's Content-Type header, matched without regard to case, becomes the object's
            // type; trimming strips the CR left by splitting on '\n'.
            for (const QByteArray& line : headers.split('\n')) {
                if (line.trimmed().toLower().startsWith("content-type:"))
                    upload.contentType = line.mid(line.indexOf(':') + 1).trimmed();
            }
        } else if (headers.contains("name=\"cacheControl\"")) {
            // A cacheControl field holding 3600 is stored as "max-age=3600".
            upload.cacheControl = "max-age=" + content.trimmed();
        }
        // The next pass steps past this delimiter before reading the following part.
        pos = next;
    }
    if (!haveFile)
        return std::nullopt;
    return upload;
}

} // namespace

StorageApi::StorageApi(PgConnection& db, const Jwt& jwt, const ApiKeys& keys, QString folder)
    : m_db(db)
    , m_jwt(jwt)
    , m_keys(keys)
    , m_folder(std::move(folder)) {
}

// Empty segments from doubled or edge slashes vanish, so "/b//x/" gives ["b","x"]; a "." or ".."
// anywhere rejects the whole path rather than resolving it.
std::optional<QStringList> StorageApi::objectPath(const QString& path) {
    QStringList segments;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::nullopt;
        segments.append(segment);
    }
    return segments;
}

// For example, bucket "docs" and name "a b/c" map to m_folder/docs/a%20b/c. The name is split
// again on '/', so each name segment becomes one folder level.
QString StorageApi::fileFor(const QString& bucket, const QString& name) const {
    // Names are stored percent-encoded segment by segment, so nothing in them acts as a path.
    QStringList parts{QString::fromLatin1(QUrl::toPercentEncoding(bucket))};
    for (const QString& segment : name.split(QLatin1Char('/')))
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return m_folder + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

// path is relative to the storage prefix; anything outside /object/ answers the not_found error,
// sent as HTTP 400.
HttpReply StorageApi::handle(const QHttpServerRequest& request, const QString& path) {
    const QString prefix = QStringLiteral("/object/");
    if (!path.startsWith(prefix))
        return storageError("404", "not_found", QStringLiteral("Route not found"));
    auto segments = objectPath(path.mid(prefix.size()));
    if (!segments)
        return storageError("400", "InvalidKey", QStringLiteral("Invalid key"));
    // Every failure reply from fromRequest is replaced by the same expired-claim 403 body (HTTP
    // 400).
    auto context = RequestContext::fromRequest(request, m_jwt, m_keys);
    if (std::holds_alternative<HttpReply>(context)) {
        return storageError("403", "Unauthorized",
                            QStringLiteral("\"exp\" claim timestamp check failed"));
    }
    const RequestContext& ctx = std::get<RequestContext>(context);
    const auto method = request.method();
    if (method == QHttpServerRequest::Method::Post || method == QHttpServerRequest::Method::Put)
        return upload(request, *segments, ctx);
    // GET accepts both /object/authenticated/bucket/name and /object/bucket/name; dropping
    // "authenticated" makes both read the same object.
    if (method == QHttpServerRequest::Method::Get) {
        if (segments->value(0) == QLatin1String("authenticated"))
            segments->removeFirst();
        return download(request, *segments, ctx);
    }
    if (method == QHttpServerRequest::Method::Delete)
        return remove(request, *segments, ctx);
    return storageError("405", "method_not_allowed", QStringLiteral("Method not allowed"));
}

HttpReply StorageApi::upload(const QHttpServerRequest& request, const QStringList& segments,
                             const RequestContext& context) {
    // Needs a bucket plus at least one name segment; "docs/a/b" gives bucket "docs" and name
    // "a/b".
    if (segments.size() < 2)
        return storageError("400", "InvalidKey", QStringLiteral("Invalid key"));
    const QString bucket = segments.first();
    const QString name = segments.mid(1).join(QLatin1Char('/'));
    // The bucket lookup runs before context.begin, so it is not part of the caller's role
    // transaction.
    const PgResult found =
        m_db.exec("select 1 from storage.buckets where id = $1", {bucket.toUtf8()});
    if (!found.ok || found.rows.isEmpty())
        return storageError("404", "Bucket not found", QStringLiteral("Bucket not found"));
    const auto body = readUpload(request);
    if (!body)
        return storageError("415", "invalid_mime_type", QStringLiteral("invalid multipart body"));
    // PUT always upserts. POST upserts only with x-upsert: true; otherwise a second upload of the
    // same name hits the unique key and answers 409.
    const bool upsert = request.method() == QHttpServerRequest::Method::Put ||
                        requestHeader(request, "x-upsert") == "true";
    // The quoted hex MD5 of the bytes, which download returns as the ETag header.
    const QByteArray etag =
        '"' + QCryptographicHash::hash(body->bytes, QCryptographicHash::Md5).toHex() + '"';
    const nlohmann::json metadata = {{"eTag", etag.toStdString()},
                                     {"size", body->bytes.size()},
                                     {"mimetype", body->contentType.toStdString()},
                                     {"cacheControl", body->cacheControl.toStdString()},
                                     {"contentLength", body->bytes.size()},
                                     {"httpStatusCode", 200}};
    // $3 is the caller's sub; an empty sub stores null owner and owner_id, and any other value is
    // cast to uuid for owner. Every write gets a fresh random version.
    QByteArray sql =
        "insert into storage.objects (bucket_id, name, owner, owner_id, metadata, version)"
        " values ($1, $2, nullif($3, '')::uuid, nullif($3, ''), $4::jsonb, "
        "gen_random_uuid()::text)";
    // On a clash on (bucket_id, name) the existing row and its id stay, while metadata, version
    // and owner are replaced.
    if (upsert) {
        sql += " on conflict (bucket_id, name) do update set metadata = excluded.metadata,"
               " version = excluded.version, owner = excluded.owner, owner_id = excluded.owner_id";
    }
    sql += " returning id::text";
    // From here the connection is inside the caller's transaction, so every exit below must commit
    // or roll back.
    if (!context.begin(m_db, request.method() == QHttpServerRequest::Method::Put ? "PUT" : "POST",
                       request.url().path().toUtf8())) {
        return storageError("500", "internal", QStringLiteral("Could not switch role"));
    }
    const PgResult written = m_db.exec(sql, {bucket.toUtf8(), name.toUtf8(), context.sub,
                                             QByteArray::fromStdString(metadata.dump())});
    if (!written.ok) {
        m_db.exec("rollback");
        // 23505 is a unique violation; 42501 maps to 403 only when the message names row-level
        // security, and any other error answers DatabaseError.
        if (written.sqlState == "23505")
            return storageError("409", "Duplicate", QStringLiteral("The resource already exists"));
        if (written.sqlState == "42501" && written.message.contains("row-level security"))
            return storageError("403", "Unauthorized",
                                QStringLiteral("new row violates row-level security policy"));
        return storageError("400", "DatabaseError", QString::fromUtf8(written.message));
    }
    // A failed write rolls the row back. QSaveFile writes to a temporary file and replaces any
    // existing object file only on commit.
    const QString file = fileFor(bucket, name);
    QDir().mkpath(QFileInfo(file).path());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(body->bytes) != body->bytes.size() ||
        !out.commit()) {
        m_db.exec("rollback");
        return storageError("500", "internal", QStringLiteral("Could not store the object"));
    }
    m_db.exec("commit");
    // Key is bucket/name as normalized by objectPath, for example "docs/a/b".
    return HttpReply::json(200, {{"Id", written.value()->toStdString()},
                                 {"Key", (bucket + QLatin1Char('/') + name).toStdString()}});
}

HttpReply StorageApi::download(const QHttpServerRequest& request, const QStringList& segments,
                               const RequestContext& context) {
    if (segments.size() < 2)
        return storageError("400", "InvalidKey", QStringLiteral("Invalid key"));
    const QString bucket = segments.first();
    const QString name = segments.mid(1).join(QLatin1Char('/'));
    // The metadata is read in the caller's role, so a row hidden by the select policy answers 404
    // just like a missing row.
    if (!context.begin(m_db, "GET", request.url().path().toUtf8()))
        return storageError("500", "internal", QStringLiteral("Could not switch role"));
    const PgResult row =
        m_db.exec("select metadata->>'mimetype', metadata->>'cacheControl', metadata->>'eTag'"
                  " from storage.objects where bucket_id = $1 and name = $2",
                  {bucket.toUtf8(), name.toUtf8()});
    // The transaction ends before the file is opened; the row and the file must both be present.
    m_db.exec("commit");
    QFile file(fileFor(bucket, name));
    if (!row.ok || row.rows.isEmpty() || !file.open(QIODevice::ReadOnly))
        return storageError("404", "not_found", QStringLiteral("Object not found"));
    HttpReply reply;
    reply.status = 200;
    reply.body = file.readAll();
    // Missing metadata fields fall back to the upload defaults, and ETag falls back to an empty
    // value.
    reply.headers.append(qMakePair(QByteArray("Content-Type"),
                                   row.value(0, 0).value_or("application/octet-stream")));
    reply.headers.append(
        qMakePair(QByteArray("Cache-Control"), row.value(0, 1).value_or("no-cache")));
    reply.headers.append(qMakePair(QByteArray("ETag"), row.value(0, 2).value_or("")));
    return reply;
}

HttpReply StorageApi::remove(const QHttpServerRequest& request, const QStringList& segments,
                             const RequestContext& context) {
    // A bucket-only path deletes the names listed in the body; a longer path deletes that one
    // object.
    if (segments.isEmpty())
        return storageError("400", "InvalidKey", QStringLiteral("Invalid key"));
    const QString bucket = segments.first();
    // One object by its path, or the bucket with the paths in the body.
    const bool single = segments.size() > 1;
    auto names = nlohmann::json::array();
    if (single) {
        names.push_back(segments.mid(1).join(QLatin1Char('/')).toStdString());
    } else {
        const QByteArray body = request.body();
        const nlohmann::json parsed =
            parseJsonInput(std::string_view(body.constData(), std::size_t(body.size())));
        // The body must be an object whose prefixes array holds 1 to 1000 strings; any other shape
        // gets the 400 error.
        const auto prefixes = parsed.is_object() ? parsed.find("prefixes") : parsed.end();
        if (prefixes == parsed.end() || !prefixes->is_array() || prefixes->empty() ||
            prefixes->size() > 1000 ||
            !std::all_of(prefixes->begin(), prefixes->end(),
                         [](const nlohmann::json& p) { return p.is_string(); })) {
            return storageError("400", "Error",
                                QStringLiteral("body/prefixes must be a list of 1 to 1000 paths"));
        }
        // "/a//b/" is normalized to match the object "a/b".
        for (const auto& prefix : *prefixes) {
            // A path that is no object path names no object.
            if (const auto path = objectPath(QString::fromStdString(prefix.get<std::string>())))
                names.push_back(path->join(QLatin1Char('/')).toStdString());
        }
    }
    if (!context.begin(m_db, "DELETE", request.url().path().toUtf8()))
        return storageError("500", "internal", QStringLiteral("Could not switch role"));
    // As the caller's role: objects the delete policy does not admit stay, and are not listed.
    const PgResult gone =
        m_db.exec("delete from storage.objects where bucket_id = $1 and name in"
                  " (select jsonb_array_elements_text($2::jsonb))"
                  " returning jsonb_build_object('bucket_id', bucket_id, 'name', name, 'id', id,"
                  " 'owner', owner, 'metadata', metadata, 'created_at', created_at,"
                  " 'updated_at', updated_at)::text",
                  {bucket.toUtf8(), QByteArray::fromStdString(names.dump())});
    // A database error undoes the delete and leaves every file in place.
    if (!gone.ok) {
        m_db.exec("rollback");
        return storageError("400", "DatabaseError", QString::fromUtf8(gone.message));
    }
    m_db.exec("commit");
    // Files are removed only after commit and only for returned rows; a missing file does not
    // change the reply.
    auto removed = nlohmann::ordered_json::array();
    for (const auto& row : gone.rows) {
        // Written by the database above.
        nlohmann::ordered_json object =
            nlohmann::ordered_json::parse(row.value(0).value_or("{}").toStdString());
        // The row's name maps back to the same file that fileFor chose at upload.
        const QString name = QString::fromStdString(object.value("name", ""));
        QFile::remove(fileFor(bucket, name));
        removed.push_back(std::move(object));
    }
    // A single delete that removed no row, whether absent or refused by policy, answers not_found
    // (HTTP 400). A list delete answers 200 with the possibly empty array of removed rows.
    if (single) {
        if (removed.empty())
            return storageError("404", "not_found", QStringLiteral("Object not found"));
        return HttpReply::json(200, {{"message", "Successfully deleted"}});
    }
    return HttpReply::json(200, removed);
}

} // namespace localbase

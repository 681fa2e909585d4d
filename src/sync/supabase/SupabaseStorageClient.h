#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace quillet {

class SupabaseHttp;

// Objects in the project's storage buckets, as the signed-in user (the bucket's policies decide).
// Refusals are Service errors carrying the storage service's status, code and message.
class SupabaseStorageClient final {
public:
    SupabaseStorageClient(SupabaseHttp& http, std::function<QByteArray()> bearer);

    // Stores the bytes as one binary object, replacing an object already at the path.
    QCoro::Task<> upload(QString bucket, QString path, QByteArray bytes, QByteArray contentType,
                         int cacheSeconds);
    QCoro::Task<QByteArray> download(QString bucket, QString path);

private:
    SupabaseHttp& m_http;
    std::function<QByteArray()> m_bearer;
};

} // namespace quillet

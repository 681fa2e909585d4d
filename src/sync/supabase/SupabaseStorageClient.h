#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // Deletes the objects at the paths (at most kRemoveBatch); paths without an object, or
    // hidden by the bucket's policies, are left as they are.
    QCoro::Task<> remove(QString bucket, QStringList paths);

    // Paths per delete request, as the storage service takes them.
    static constexpr int kRemoveBatch = 1000;

private:
    SupabaseHttp& m_http;
    std::function<QByteArray()> m_bearer;
};

} // namespace quillet

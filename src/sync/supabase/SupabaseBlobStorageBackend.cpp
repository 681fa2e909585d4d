/*
 * Keeps encrypted blobs in the storage bucket of the process-wide client, each under
 * "<userId>/<clipId>". Upload hands back that path, and download and removal take it.
 * Initialization is passed on to initializeSupabaseFrom, and makeSupabaseBackendBundle builds this
 * backend together with the auth provider and sync backend.
 */
#include "sync/supabase/SupabaseBlobStorageBackend.h"

#include "sync/SyncBackendBundle.h"
#include "sync/supabase/SupabaseAuthProvider.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseStorageClient.h"
#include "sync/supabase/SupabaseSyncBackend.h"

namespace quillet {

QCoro::Task<> SupabaseBlobStorageBackend::initialize(SyncBackendConfig config) {
    return initializeSupabaseFrom(std::move(config));
}

QCoro::Task<QString>
SupabaseBlobStorageBackend::uploadEncryptedBlob(QString clipId, QByteArray bytes, QString userId) {
    SupabaseStorageClient& storage = SupabaseInitializer::client().storage();
    // For user "u1" and clip "c9" the path is "u1/c9", with no leading slash.
    const QString path = userId + QLatin1Char('/') + clipId;
    auto upload =
        storage.upload(bucket(), path, std::move(bytes), "application/octet-stream", 3600);
    co_await upload;
    // The caller gets the object path, not a URL; downloadEncryptedBlob and removeBlobs expect
    // exactly this value.
    co_return path;
}

QCoro::Task<QByteArray> SupabaseBlobStorageBackend::downloadEncryptedBlob(QString path) {
    SupabaseStorageClient& storage = SupabaseInitializer::client().storage();
    auto download = storage.download(bucket(), path);
    co_return co_await download;
}

QCoro::Task<> SupabaseBlobStorageBackend::removeBlobs(QStringList paths) {
    SupabaseStorageClient& storage = SupabaseInitializer::client().storage();
    // Paths go out in slices of kRemoveBatch: with a batch size of B, first items 0 to B-1, then B
    // onward, and mid shortens the last slice. Each batch is awaited before the next, so a failure
    // stops the loop and leaves later paths in place. An empty list sends nothing.
    for (qsizetype start = 0; start < paths.size(); start += SupabaseStorageClient::kRemoveBatch) {
        auto remove =
            storage.remove(bucket(), paths.mid(start, SupabaseStorageClient::kRemoveBatch));
        co_await remove;
    }
}

SyncBackendBundle makeSupabaseBackendBundle() {
    return SyncBackendBundle{std::make_unique<SupabaseAuthProvider>(),
                             std::make_unique<SupabaseSyncBackend>(),
                             std::make_unique<SupabaseBlobStorageBackend>()};
}

} // namespace quillet

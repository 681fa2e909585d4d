#pragma once

#include "sync/SyncBackendBundle.h"

namespace quillet {

// Encrypted blobs in the project's private bucket "clipboard-blobs", at "<user id>/<clip id>".
class SupabaseBlobStorageBackend final : public BlobStorageBackend {
public:
    static QString bucket() { return QStringLiteral("clipboard-blobs"); }

    QCoro::Task<> initialize(SyncBackendConfig config) override;
    QCoro::Task<QString> uploadEncryptedBlob(QString clipId, QByteArray bytes,
                                             QString userId) override;
    QCoro::Task<QByteArray> downloadEncryptedBlob(QString path) override;
    QCoro::Task<> removeBlobs(QStringList paths) override;
};

// The three role objects of the hosted backend.
SyncBackendBundle makeSupabaseBackendBundle();

} // namespace quillet

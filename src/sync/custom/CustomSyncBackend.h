/*
 * Declares the custom backend as three final classes, one for each part a SyncBackendBundle holds:
 * login, syncing of clips, boards and devices, and storage of encrypted images. Each class
 * overrides its interface's operations with matching signatures and has no state of its own, and
 * makeCustomBackendBundle puts one of each together.
 */
#pragma once

#include "sync/SyncBackendBundle.h"

namespace quillet {

// The self-hosted backend is listed but not built yet: every operation says so.
class CustomAuthProvider final : public SyncAuthProvider {
    Q_OBJECT
public:
    using SyncAuthProvider::SyncAuthProvider;
    QCoro::Task<> initialize() override;
    // Synchronous, unlike the other auth operations, so its failure comes straight from the call.
    std::optional<SyncUser> currentUser() const override;
    QCoro::Task<> signIn(SyncCredentials credentials) override;
    QCoro::Task<> signOut() override;
};

class CustomSyncBackend final : public SyncBackend {
public:
    QCoro::Task<> initialize(SyncBackendConfig config) override;
    QCoro::Task<> upsertClip(QString userId, SyncRecord record) override;
    QCoro::Task<QList<SyncRecord>> fetchAllClips(QString userId) override;
    // watchClips and watchBoards are the synchronous members here: each returns an owned watch
    // object rather than a task.
    std::unique_ptr<ClipWatch> watchClips(QString userId) override;
    QCoro::Task<> deleteExpired(QString userId, DateTime cutoff) override;
    QCoro::Task<> eraseClips(QString userId, QList<SyncRecord> tombstones) override;
    QCoro::Task<> pruneErasures(QString userId, DateTime cutoff) override;
    QCoro::Task<std::optional<DateTime>> erasureHorizon(QString userId) override;
    QCoro::Task<QList<SyncBoardRecord>> fetchBoards(QString userId) override;
    QCoro::Task<> upsertBoards(QString userId, QList<SyncBoardRecord> boards) override;
    std::unique_ptr<BoardWatch> watchBoards(QString userId) override;
    QCoro::Task<> registerDevice(QString appVersion, QString deviceId, QString platform,
                                 QString userId) override;
    QCoro::Task<QList<SyncDevice>> fetchDevices(QString userId) override;
};

class CustomBlobStorageBackend final : public BlobStorageBackend {
public:
    QCoro::Task<> initialize(SyncBackendConfig config) override;
    QCoro::Task<QString> uploadEncryptedBlob(QString clipId, QByteArray bytes,
                                             QString userId) override;
    QCoro::Task<QByteArray> downloadEncryptedBlob(QString path) override;
    QCoro::Task<> removeBlobs(QStringList paths) override;
};

// Returns a bundle that holds one instance of each class above.
SyncBackendBundle makeCustomBackendBundle();

} // namespace quillet

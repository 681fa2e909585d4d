#pragma once

#include "sync/SyncBackend.h"

namespace quillet {

// The record store of a hosted project: tables `clips`, `boards` and `devices`, as the signed-in
// user.
class SupabaseSyncBackend final : public SyncBackend {
public:
    // Rows per request of a bulk upsert.
    static constexpr int kBatchRows = 500;

    QCoro::Task<> initialize(SyncBackendConfig config) override;
    QCoro::Task<> upsertClip(QString userId, SyncRecord record) override;
    QCoro::Task<> upsertClips(QString userId, QList<SyncRecord> records) override;
    QCoro::Task<QList<SyncRecord>> fetchAllClips(QString userId) override;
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

    // The `workspaces` table; a project whose setup predates it keeps no records.
    QCoro::Task<WorkspaceAnswer> fetchWorkspace(QString userId) override;
    QCoro::Task<SyncWorkspace> createWorkspace(QString userId, SyncWorkspace workspace) override;
    QCoro::Task<> finishWorkspaceMigration(QString userId) override;
    QCoro::Task<bool> hasClips(QString userId) override;
    QCoro::Task<bool> rewrapClip(QString userId, QString id, DateTime updatedAt,
                                 QString ciphertext) override;
};

// The hosted backend's `initialize`: the project of a SupabaseSyncConfig, an argument error
// "Expected SupabaseSyncConfig" for any other configuration.
QCoro::Task<> initializeSupabaseFrom(SyncBackendConfig config);

} // namespace quillet

#pragma once

#include "core/DateTime.h"
#include "models/SyncBackendConfig.h"
#include "models/SyncBoardRecord.h"
#include "models/SyncDevice.h"
#include "models/SyncRecord.h"
#include "models/SyncWorkspace.h"
#include "sync/BoardWatch.h"
#include "sync/ClipWatch.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillet {

// The record store of a backend. Failures are QuilletErrors.
class SyncBackend {
public:
    // The code of the error of a backend prepared for an earlier version (a step of its setup
    // is missing); the message says what to run.
    static constexpr const char* kOutdatedCode = "setup_outdated";

    virtual ~SyncBackend() = default;

    virtual QCoro::Task<> initialize(SyncBackendConfig config) = 0;
    // Inserts the record, or replaces the stored record with the same id.
    virtual QCoro::Task<> upsertClip(QString userId, SyncRecord record) = 0;
    // As upsertClip for each record; a backend may send them in batches.
    virtual QCoro::Task<> upsertClips(QString userId, QList<SyncRecord> records);
    // All of the user's records, newest update first.
    virtual QCoro::Task<QList<SyncRecord>> fetchAllClips(QString userId) = 0;
    virtual std::unique_ptr<ClipWatch> watchClips(QString userId) = 0;
    // Deletes every record of the user updated before the cutoff.
    virtual QCoro::Task<> deleteExpired(QString userId, DateTime cutoff) = 0;
    // Makes each record a tombstone (records with `erasedAt`, carrying id, origin, times and
    // kind), inserting those the backend lacks. A tombstone stays one: later writes of its id
    // change nothing. A backend that cannot keep tombstones yet fails with kOutdatedCode.
    virtual QCoro::Task<> eraseClips(QString userId, QList<SyncRecord> tombstones) = 0;
    // Deletes the user's tombstones erased before the cutoff.
    virtual QCoro::Task<> pruneErasures(QString userId, DateTime cutoff) = 0;
    // The newest erasure whose tombstone was deleted (by pruning or retention), or none.
    virtual QCoro::Task<std::optional<DateTime>> erasureHorizon(QString userId) = 0;
    // All of the user's boards, tombstones included. A backend without boards yet fails with
    // kOutdatedCode.
    virtual QCoro::Task<QList<SyncBoardRecord>> fetchBoards(QString userId) = 0;
    // Inserts or replaces each board, unless the backend holds a newer version of it or its
    // tombstone (such writes change nothing); kOutdatedCode as fetchBoards.
    virtual QCoro::Task<> upsertBoards(QString userId, QList<SyncBoardRecord> boards) = 0;
    virtual std::unique_ptr<BoardWatch> watchBoards(QString userId) = 0;
    // Inserts or refreshes the device row, last seen now (UTC).
    virtual QCoro::Task<> registerDevice(QString appVersion, QString deviceId, QString platform,
                                         QString userId) = 0;
    // Most recently seen first, none marked as the current device.
    virtual QCoro::Task<QList<SyncDevice>> fetchDevices(QString userId) = 0;

    // The account's workspace record, or none; `kept` is false when the backend keeps no
    // workspace records (a project prepared by an earlier setup): its accounts stay in format 1.
    struct WorkspaceAnswer {
        std::optional<SyncWorkspace> workspace;
        bool kept = false;
    };
    virtual QCoro::Task<WorkspaceAnswer> fetchWorkspace(QString userId);
    // Stores the record unless the account has one already, and answers the one it has then:
    // of two devices creating one at once, both go on with the same.
    virtual QCoro::Task<SyncWorkspace> createWorkspace(QString userId, SyncWorkspace workspace);
    // The account's format-2 record no longer migrates: no record of format 1 is left.
    virtual QCoro::Task<> finishWorkspaceMigration(QString userId);
    // Whether the account has any record at all.
    virtual QCoro::Task<bool> hasClips(QString userId);
    // Replaces the ciphertext of record `id`, and nothing else, while its update time is still
    // `updatedAt` (a newer version pushed meanwhile stays); true when it did.
    virtual QCoro::Task<bool> rewrapClip(QString userId, QString id, DateTime updatedAt,
                                         QString ciphertext);
};

// The blob store of a backend. Failures are QuilletErrors.
class BlobStorageBackend {
public:
    // The code of the error of an upload larger than the backend takes.
    static constexpr const char* kTooLargeCode = "blob_too_large";

    virtual ~BlobStorageBackend() = default;

    virtual QCoro::Task<> initialize(SyncBackendConfig config) = 0;
    // Stores the bytes under "<user id>/<clip id>", overwriting; returns that path.
    virtual QCoro::Task<QString> uploadEncryptedBlob(QString clipId, QByteArray bytes,
                                                     QString userId) = 0;
    virtual QCoro::Task<QByteArray> downloadEncryptedBlob(QString path) = 0;
    // Deletes the objects at the paths; a path with no object is no failure.
    virtual QCoro::Task<> removeBlobs(QStringList paths) = 0;
};

} // namespace quillet

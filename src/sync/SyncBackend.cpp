/*
 * Default versions of SyncBackend's overridable members, for a backend that sends records one at a
 * time and keeps no workspace records.
 */
#include "sync/SyncBackend.h"

#include "core/QuilletError.h"

namespace quillet {

QCoro::Task<> SyncBackend::upsertClips(QString userId, QList<SyncRecord> records) {
    for (const SyncRecord& record : records) {
        // Each upsert is awaited before the next starts; a failure ends the loop, and the records
        // before it stay stored.
        auto upsert = upsertClip(userId, record);
        co_await upsert;
    }
}

} // namespace quillet

namespace quillet {
namespace {

QuilletError noWorkspaces() {
    return QuilletError(QuilletError::Kind::Unimplemented,
                        QStringLiteral("This sync backend keeps no workspace records"));
}

} // namespace

// A backend without workspace records: every account stays in the first format.
QCoro::Task<SyncBackend::WorkspaceAnswer> SyncBackend::fetchWorkspace(QString) {
    // A default answer has kept false: the account stays in format 1.
    co_return WorkspaceAnswer{};
}

QCoro::Task<SyncWorkspace> SyncBackend::createWorkspace(QString, SyncWorkspace) {
    throw noWorkspaces();
    // Never reached; the co_return makes the function a coroutine.
    co_return {};
}

QCoro::Task<> SyncBackend::finishWorkspaceMigration(QString) {
    throw noWorkspaces();
    co_return;
}

QCoro::Task<bool> SyncBackend::hasClips(QString userId) {
    // Fetches every record only to test whether there is one.
    auto fetch = fetchAllClips(userId);
    const QList<SyncRecord> records = co_await fetch;
    co_return !records.isEmpty();
}

QCoro::Task<bool> SyncBackend::rewrapClip(QString, QString, DateTime, QString) {
    throw noWorkspaces();
    co_return false;
}

} // namespace quillet

/*
 * Implements every operation of the custom auth, sync and blob interfaces by throwing a
 * QuilletError of kind Unimplemented whose message names the area: "auth", "sync" or "blob
 * storage". The task-returning methods throw inside their coroutine bodies, while currentUser,
 * watchClips and watchBoards throw as soon as they are called.
 */
#include "sync/custom/CustomSyncBackend.h"

#include "core/QuilletError.h"

namespace quillet {
namespace {

[[noreturn]] void notImplemented(const char* what) {
    throw QuilletError(QuilletError::Kind::Unimplemented,
                       QStringLiteral("Custom %1 is not implemented yet").arg(QLatin1String(what)));
}
[[noreturn]] void auth() {
    notImplemented("auth");
}
[[noreturn]] void sync() {
    notImplemented("sync");
}
[[noreturn]] void blob() {
    notImplemented("blob storage");
}

} // namespace

QCoro::Task<> CustomAuthProvider::initialize() {
    auth();
    // The co_return is what makes this a coroutine, so the exception goes into the returned task
    // instead of out of the call itself; without it, the function would also need a Task to
    // return.
    co_return;
}
// Needs no return statement, because auth() is [[noreturn]].
std::optional<SyncUser> CustomAuthProvider::currentUser() const {
    auth();
}
QCoro::Task<> CustomAuthProvider::signIn(SyncCredentials) {
    auth();
    co_return;
}
QCoro::Task<> CustomAuthProvider::signOut() {
    auth();
    co_return;
}

QCoro::Task<> CustomSyncBackend::initialize(SyncBackendConfig) {
    sync();
    co_return;
}
QCoro::Task<> CustomSyncBackend::upsertClip(QString, SyncRecord) {
    sync();
    co_return;
}
QCoro::Task<QList<SyncRecord>> CustomSyncBackend::fetchAllClips(QString) {
    sync();
    co_return {};
}
// Not a coroutine, like currentUser: the call throws before any watch object exists.
std::unique_ptr<ClipWatch> CustomSyncBackend::watchClips(QString) {
    sync();
}
QCoro::Task<> CustomSyncBackend::deleteExpired(QString, DateTime) {
    sync();
    co_return;
}
QCoro::Task<> CustomSyncBackend::eraseClips(QString, QList<SyncRecord>) {
    sync();
    co_return;
}
QCoro::Task<> CustomSyncBackend::pruneErasures(QString, DateTime) {
    sync();
    co_return;
}
// The value here only fixes the coroutine's type; the line is never reached.
QCoro::Task<std::optional<DateTime>> CustomSyncBackend::erasureHorizon(QString) {
    sync();
    co_return std::nullopt;
}
QCoro::Task<QList<SyncBoardRecord>> CustomSyncBackend::fetchBoards(QString) {
    sync();
    co_return {};
}
QCoro::Task<> CustomSyncBackend::upsertBoards(QString, QList<SyncBoardRecord>) {
    sync();
    co_return;
}
std::unique_ptr<BoardWatch> CustomSyncBackend::watchBoards(QString) {
    sync();
}
QCoro::Task<> CustomSyncBackend::registerDevice(QString, QString, QString, QString) {
    sync();
    co_return;
}
QCoro::Task<QList<SyncDevice>> CustomSyncBackend::fetchDevices(QString) {
    sync();
    co_return {};
}

QCoro::Task<> CustomBlobStorageBackend::initialize(SyncBackendConfig) {
    blob();
    co_return;
}
QCoro::Task<QString> CustomBlobStorageBackend::uploadEncryptedBlob(QString, QByteArray, QString) {
    blob();
    co_return {};
}
QCoro::Task<QByteArray> CustomBlobStorageBackend::downloadEncryptedBlob(QString) {
    blob();
    co_return {};
}

QCoro::Task<> CustomBlobStorageBackend::removeBlobs(QStringList) {
    blob();
    co_return;
}

// Each part is made with no arguments; CustomAuthProvider uses the base class's constructors.
SyncBackendBundle makeCustomBackendBundle() {
    return SyncBackendBundle{std::make_unique<CustomAuthProvider>(),
                             std::make_unique<CustomSyncBackend>(),
                             std::make_unique<CustomBlobStorageBackend>()};
}

} // namespace quillet

/*
 * Keeps secrets in the keyring through QtKeychain, with one job per call. makeJob builds a job for
 * the store's service name with the key set, automatic deletion off and the insecure fallback off.
 * run starts the job and waits up to kJobTimeout for its finished signal. read, write and remove
 * then turn the job's error code into a value, nothing, or a Storage error.
 */
#include "services/KeychainSecureStore.h"

#include "core/QuilletError.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

namespace quillet {
namespace {

struct JobDeleter {
    // Deleted through the event loop rather than inside the coroutine that the job's finished
    // signal resumed.
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename JobType>
std::unique_ptr<JobType, JobDeleter> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<JobType, JobDeleter> job(new JobType(service));
    // The unique_ptr owns the job, so QtKeychain must not delete it after finished while the
    // caller still reads its error and data.
    job->setAutoDelete(false);
    // Without a keyring the job fails instead of writing the secret to a plain file.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// A desktop without a running keyring may leave a job unanswered; give up rather than wait
// forever.
constexpr std::chrono::seconds kJobTimeout(20);

QCoro::Task<> run(QKeychain::Job& job) {
    job.start();
    const std::chrono::milliseconds timeout(kJobTimeout);
    auto wait = qCoro(&job, &QKeychain::Job::finished, timeout);
    const auto finished = co_await wait;
    // With a timeout, qCoro yields an empty optional when the signal did not arrive in time.
    if (!finished) {
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("Secure store: the keyring did not answer"));
    }
}

QuilletError failure(const QKeychain::Job& job) {
    return QuilletError(QuilletError::Kind::Storage,
                        QStringLiteral("Secure store: %1").arg(job.errorString()));
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service)) {
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(*job);
    // A missing entry is an absent secret, not a failure.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw failure(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        throw failure(*job);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(*job);
    // Removing a key that is not stored counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw failure(*job);
}

} // namespace quillet

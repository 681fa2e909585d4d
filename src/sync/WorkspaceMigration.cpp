/*
 * Encrypts an account's format-1 records again through the session's cipher, eight at a time, and
 * tracks progress in m_done and m_total. run fetches every record, keeps the format-1 ones and,
 * for each batch, starts strengthen on all of them before awaiting any. strengthen decrypts the
 * payload, uploads an owned image again, then rewraps the payload. Service outages propagate and
 * end the pass; payloads this key cannot read and images that cannot be read are skipped.
 */
#include "sync/WorkspaceMigration.h"

#include "core/QuilletError.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QPointer>

#include <vector>

namespace quillet {
namespace {

// A failure to reach the service ends the pass (it is tried again); an image that is gone or
// that no key reads leaves its record to go on without it.
bool isOutage(const QuilletError& error) {
    // Errors with these codes count as outages; strengthen swallows any other QuilletError raised
    // while reading an image.
    static const QStringList codes = {QStringLiteral("network"), QStringLiteral("timeout"),
                                      QStringLiteral("project_paused"),
                                      QStringLiteral("project_restricted")};
    return codes.contains(error.code());
}

} // namespace

QCoro::Task<bool> WorkspaceMigration::run(SyncSession session, std::function<bool()> stale) {
    QPointer<WorkspaceMigration> self(this);
    auto fetch = session.backend->fetchAllClips(session.userId);
    QList<SyncRecord> records = co_await fetch;
    if (!self || stale())
        co_return false;
    QList<SyncRecord> left;
    for (SyncRecord& record : records) {
        // Empty ciphertexts are skipped before formatOf looks at them.
        if (!record.ciphertext.isEmpty() && WorkspaceCipher::formatOf(record.ciphertext) == 1)
            left.append(std::move(record));
    }
    m_done = 0;
    m_total = left.size();
    Q_EMIT progressed();
    // Example: 20 records give batches [0,8), [8,16) and [16,20), and m_done goes 8, 16, 20; a
    // throw from any task ends the pass.
    for (qsizetype start = 0; start < left.size(); start += kInFlight) {
        const qsizetype end = std::min<qsizetype>(left.size(), start + kInFlight);
        // Tasks start at once: the batch's requests overlap.
        std::vector<QCoro::Task<>> running;
        for (qsizetype i = start; i < end; ++i)
            running.push_back(strengthen(left[i], session));
        for (auto& task : running)
            co_await task;
        if (!self || stale())
            co_return false;
        m_done = end;
        Q_EMIT progressed();
    }
    co_return true;
}

QCoro::Task<> WorkspaceMigration::strengthen(SyncRecord record, SyncSession session) {
    const WorkspaceCipher& cipher = *session.key;
    SyncClipPayload payload;
    try {
        payload = cipher.decryptPayload(record.ciphertext, record.id);
    } catch (const QuilletError&) {
        co_return; // encrypted under another passphrase: no record of this workspace
    }
    const QString blobPath = session.userId + QLatin1Char('/') + record.id;
    // Only an image stored at this account's own path for the record is carried over; without a
    // blob store the payload is rewrapped alone.
    if (record.type == QLatin1String("image") && record.blobPath == blobPath && session.blobs) {
        std::optional<QByteArray> image;
        try {
            auto download = session.blobs->downloadEncryptedBlob(blobPath);
            const QByteArray sealed = co_await download;
            image = cipher.decryptBlob(sealed, record.id);
        } catch (const QuilletError& e) {
            if (isOutage(e))
                throw;
        }
        if (image) {
            auto upload = session.blobs->uploadEncryptedBlob(
                record.id, cipher.encryptBlob(*image, record.id), session.userId);
            co_await upload;
        }
    }
    // The record's updatedAt goes with the new ciphertext, tying the rewrap to the version this
    // pass read.
    auto replace = session.backend->rewrapClip(session.userId, record.id, record.updatedAt,
                                               cipher.encryptPayload(payload, record.id));
    co_await replace;
}

} // namespace quillet

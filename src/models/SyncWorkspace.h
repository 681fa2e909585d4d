#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

namespace quillet {

// The account's workspace record (one row of `workspaces` per user): how every device derives the
// workspace key. No record, or format 1, is the passphrase-only derivation every device used
// first; format 2 is Argon2id of the passphrase under the account's random salt, with its
// parameters kept beside it, and ciphertexts bound to their record's id. `migrating` says that
// records of format 1 may remain: devices read both formats and re-encrypt what is left.
struct SyncWorkspace {
    static constexpr int kPassphraseFormat = 1;
    static constexpr int kArgon2idFormat = 2;
    // Bounds on what a record from the backend may ask a device to spend or use.
    static constexpr quint32 kMinMemoryKiB = 8 * 1024;
    static constexpr quint32 kMaxMemoryKiB = 1024 * 1024;
    static constexpr quint32 kMaxIterations = 16;
    static constexpr quint32 kMaxParallelism = 16;
    static constexpr qsizetype kMinSaltBytes = 16;
    static constexpr qsizetype kMaxSaltBytes = 64;

    int keyFormat = kPassphraseFormat;
    QByteArray salt;
    quint32 memoryKiB = 0;
    quint32 iterations = 0;
    quint32 parallelism = 0;
    bool migrating = false;

    bool isArgon2id() const { return keyFormat == kArgon2idFormat; }

    // From a backend row ("key_format", "kdf_salt" as standard base64, "kdf_memory_kib",
    // "kdf_iterations", "kdf_parallelism", "migrating"). A format this build does not know, or an
    // Argon2id record outside the bounds, is a QuilletError of kind Format.
    static SyncWorkspace fromRow(const nlohmann::json& row);
    // The row for the user, keys in order.
    nlohmann::ordered_json toRow(const QString& userId) const;

    bool operator==(const SyncWorkspace& other) const = default;
};

} // namespace quillet

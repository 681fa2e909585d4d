/*
 * Reads and writes the per-user workspace row. fromRow checks key_format first. Format 1 returns
 * at once, with migrating forced off and no KDF fields. Format 2 requires a base64 salt and three
 * bounded counts, and any other format throws. toRow writes the keys back, with the KDF columns
 * null except for format 2. Every failure is a QuilletError of kind Format with the code
 * "workspace_format".
 */
#include "models/SyncWorkspace.h"

#include "core/QuilletError.h"

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

QuilletError unreadable(const QString& why) {
    return QuilletError(QuilletError::Kind::Format,
                        QStringLiteral("The workspace record cannot be used: %1").arg(why),
                        QStringLiteral("workspace_format"));
}

// A whole number in [low, high]; anything else makes the record unusable.
quint32 countField(const nlohmann::json& row, const char* key, quint32 low, quint32 high) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer())
        throw unreadable(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    // Read as qint64 so that -1 or 5000000000 is caught by the range check instead of wrapping
    // when narrowed to quint32.
    const auto value = it->get<qint64>();
    if (value < qint64(low) || value > qint64(high))
        throw unreadable(QStringLiteral("%1 is out of range").arg(QLatin1String(key)));
    return quint32(value);
}

} // namespace

SyncWorkspace SyncWorkspace::fromRow(const nlohmann::json& row) {
    if (!row.is_object())
        throw unreadable(QStringLiteral("not an object"));
    SyncWorkspace workspace;
    const auto format = row.find("key_format");
    if (format == row.end() || !format->is_number_integer())
        throw unreadable(QStringLiteral("key_format is missing"));
    workspace.keyFormat = format->get<int>();
    // "migrating" is optional: when it is missing or not a boolean, the default false stands.
    if (const auto migrating = row.find("migrating");
        migrating != row.end() && migrating->is_boolean())
        workspace.migrating = migrating->get<bool>();
    if (workspace.keyFormat == kPassphraseFormat) {
        // A passphrase-format workspace has nothing to migrate, so a true "migrating" in the row
        // is ignored.
        workspace.migrating = false;
        return workspace;
    }
    // Any other format, including 0 or a negative number, gets the message asking for an update
    // rather than the generic unreadable one.
    if (workspace.keyFormat != kArgon2idFormat) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("This account's sync uses a newer encryption format. "
                                          "Update Quillet on this device."),
                           QStringLiteral("workspace_format"));
    }
    const auto salt = row.find("kdf_salt");
    if (salt == row.end() || !salt->is_string())
        throw unreadable(QStringLiteral("kdf_salt is missing"));
    // The salt is standard base64, not the URL-safe alphabet, and a malformed string fails the
    // decode outright.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(salt->get<std::string>()),
                                       QByteArray::AbortOnBase64DecodingErrors);
    // The bounds apply to the decoded bytes: a 24-character base64 string with "==" padding
    // decodes to 16 bytes and passes, while 15 bytes fails.
    if (!decoded || decoded.decoded.size() < kMinSaltBytes ||
        decoded.decoded.size() > kMaxSaltBytes)
        throw unreadable(QStringLiteral("kdf_salt is not a salt"));
    workspace.salt = decoded.decoded;
    // Memory must be 8192 to 1048576 KiB (8 MiB to 1 GiB), and iterations and parallelism 1 to 16.
    // Any field outside these bounds throws instead of being clamped.
    workspace.memoryKiB = countField(row, "kdf_memory_kib", kMinMemoryKiB, kMaxMemoryKiB);
    workspace.iterations = countField(row, "kdf_iterations", 1, kMaxIterations);
    workspace.parallelism = countField(row, "kdf_parallelism", 1, kMaxParallelism);
    return workspace;
}

nlohmann::ordered_json SyncWorkspace::toRow(const QString& userId) const {
    nlohmann::ordered_json row;
    row["user_id"] = userId.toStdString();
    row["key_format"] = keyFormat;
    // Outside format 2, the KDF columns are written as explicit nulls rather than left out, so the
    // row always has the same set of keys.
    if (isArgon2id()) {
        row["kdf_salt"] = salt.toBase64().toStdString();
        row["kdf_memory_kib"] = memoryKiB;
        row["kdf_iterations"] = iterations;
        row["kdf_parallelism"] = parallelism;
    } else {
        row["kdf_salt"] = nullptr;
        row["kdf_memory_kib"] = nullptr;
        row["kdf_iterations"] = nullptr;
        row["kdf_parallelism"] = nullptr;
    }
    row["migrating"] = migrating;
    return row;
}

} // namespace quillet

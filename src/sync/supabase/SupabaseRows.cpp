/*
 * Converts between sync models and the JSON rows of the clips, boards and devices tables. The
 * writers build ordered_json, so keys go out in the order they are set. The readers check each
 * field through text, time and integer, which throw a Format QuilletError naming the first bad
 * field, so a row is read whole or not at all. rowPage parses a select answer and reports anything
 * but an array as a REST malformed answer.
 */
#include "sync/supabase/SupabaseRows.h"

#include "core/QuilletError.h"
#include "sync/supabase/SupabaseServiceError.h"

namespace quillet::supabaseRows {
namespace {

// Always throws; the helpers rely on [[noreturn]] to carry on past it without a return value.
[[noreturn]] void badField(const char* key) {
    throw QuilletError(
        QuilletError::Kind::Format,
        QStringLiteral("A synced record has an unreadable \"%1\"").arg(QLatin1String(key)));
}

QString text(const nlohmann::json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        badField(key);
    return QString::fromStdString(it->get_ref<const std::string&>());
}

DateTime time(const nlohmann::json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        badField(key);
    // A string that parseIso cannot read is a bad field as well; a readable time is converted to
    // UTC.
    const auto parsed = DateTime::parseIso(std::string_view(it->get_ref<const std::string&>()));
    if (!parsed)
        badField(key);
    return parsed->toUtc();
}

qint64 integer(const nlohmann::json& row, const char* key) {
    const auto it = row.find(key);
    // A float such as 3.0 fails is_number_integer and is refused.
    if (it == row.end() || !it->is_number_integer())
        badField(key);
    return it->get<qint64>();
}

} // namespace

nlohmann::ordered_json clipRow(const QString& userId, const SyncRecord& record) {
    nlohmann::ordered_json row;
    row["id"] = record.id.toStdString();
    row["user_id"] = userId.toStdString();
    row["origin_device_id"] = record.originDeviceId.toStdString();
    // Times are sent in UTC, whatever zone the record holds.
    row["created_at"] = record.createdAt.toUtc().toIsoUtf8();
    row["updated_at"] = record.updatedAt.toUtc().toIsoUtf8();
    row["type"] = record.type.toStdString();
    row["ciphertext"] = record.ciphertext.toStdString();
    // With no blob path, blob_path is left out rather than sent as null.
    if (record.blobPath)
        row["blob_path"] = record.blobPath->toStdString();
    auto meta = nlohmann::ordered_json::object();
    // publicMeta pairs become an object; if a key repeats, the last value is kept.
    for (const auto& [key, value] : record.publicMeta)
        meta[key.toStdString()] = value.toStdString();
    row["public_meta"] = std::move(meta);
    // Only a tombstone names the column, so that live rows still go to a project whose setup
    // SQL predates it.
    if (record.erasedAt)
        row["erased_at"] = record.erasedAt->toUtc().toIsoUtf8();
    return row;
}

SyncRecord recordFromRow(const nlohmann::json& row) {
    if (!row.is_object())
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("A synced record is not an object"));
    SyncRecord record;
    record.id = text(row, "id");
    record.originDeviceId = text(row, "origin_device_id");
    record.type = text(row, "type");
    record.ciphertext = text(row, "ciphertext");
    record.createdAt = time(row, "created_at");
    record.updatedAt = time(row, "updated_at");
    // A missing or null blob_path leaves blobPath empty; any other non-string type is an error.
    if (const auto blob = row.find("blob_path"); blob != row.end() && !blob->is_null()) {
        if (!blob->is_string())
            badField("blob_path");
        record.blobPath = QString::fromStdString(blob->get_ref<const std::string&>());
    }
    if (const auto meta = row.find("public_meta"); meta != row.end() && !meta->is_null()) {
        if (!meta->is_object())
            badField("public_meta");
        for (const auto& [key, value] : meta->items()) {
            // Every meta value must be text; a single number fails the whole row.
            if (!value.is_string())
                badField("public_meta");
            record.publicMeta.emplace_back(QString::fromStdString(key),
                                           QString::fromStdString(value.get<std::string>()));
        }
    }
    // A missing or null erased_at means a live record.
    if (const auto erased = row.find("erased_at"); erased != row.end() && !erased->is_null())
        record.erasedAt = time(row, "erased_at");
    return record;
}

nlohmann::ordered_json boardRow(const QString& userId, const SyncBoardRecord& board) {
    nlohmann::ordered_json row;
    row["id"] = board.id.toStdString();
    row["user_id"] = userId.toStdString();
    row["label"] = board.label.toStdString();
    row["color"] = qint64(board.color);
    row["sort_order"] = board.sortOrder;
    row["updated_at"] = board.updatedAt.toUtc().toIsoUtf8();
    // Unlike clipRow, erased_at is always written, as null for a live board.
    if (board.erasedAt)
        row["erased_at"] = board.erasedAt->toUtc().toIsoUtf8();
    else
        row["erased_at"] = nullptr;
    return row;
}

SyncBoardRecord boardFromRow(const nlohmann::json& row) {
    if (!row.is_object())
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("A synced board is not an object"));
    SyncBoardRecord board;
    board.id = text(row, "id");
    board.label = text(row, "label");
    const qint64 color = integer(row, "color");
    // The accepted range is 0 to 4294967295; -1 or 4294967296 is a bad field rather than a wrapped
    // colour.
    if (color < 0 || color > qint64(0xFFFFFFFFu))
        badField("color");
    board.color = static_cast<quint32>(color);
    board.sortOrder = integer(row, "sort_order");
    board.updatedAt = time(row, "updated_at");
    if (const auto erased = row.find("erased_at"); erased != row.end() && !erased->is_null())
        board.erasedAt = time(row, "erased_at");
    return board;
}

nlohmann::json rowPage(const QByteArray& body) {
    nlohmann::json page =
        nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!page.is_array())
        throw supabaseMalformedAnswer(SupabaseService::Rest, QStringLiteral("not a row list"));
    return page;
}

nlohmann::ordered_json deviceRow(const QString& userId, const QString& deviceId,
                                 const QString& platform, const QString& appVersion,
                                 const DateTime& now) {
    nlohmann::ordered_json row;
    row["user_id"] = userId.toStdString();
    row["device_id"] = deviceId.toStdString();
    // last_seen_at is the caller's now, written in UTC.
    row["last_seen_at"] = now.toUtc().toIsoUtf8();
    row["platform"] = platform.toStdString();
    row["app_version"] = appVersion.toStdString();
    return row;
}

} // namespace quillet::supabaseRows

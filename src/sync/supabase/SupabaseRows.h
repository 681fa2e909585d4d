#pragma once

#include "core/DateTime.h"
#include "models/SyncBoardRecord.h"
#include "models/SyncRecord.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace quillet::supabaseRows {

// A record as a `clips` row: keys "id", "user_id", "origin_device_id", "created_at",
// "updated_at", "type", "ciphertext", "blob_path" (only with a blob path), "public_meta"; both
// times in UTC.
nlohmann::ordered_json clipRow(const QString& userId, const SyncRecord& record);
// A `clips` row as a record; a Format error naming the field when one is missing, of the wrong
// type or not a time. "user_id" is not read; a null "public_meta" is an empty map.
SyncRecord recordFromRow(const nlohmann::json& row);
// A board as a `boards` row: keys "id", "user_id", "label", "color", "sort_order", "updated_at",
// "erased_at" (null for a live board); the times in UTC.
nlohmann::ordered_json boardRow(const QString& userId, const SyncBoardRecord& board);
// A `boards` row as a board; a Format error naming the field when one is missing, of the wrong
// type, not a time, or a colour outside 32 bits. "user_id" is not read.
SyncBoardRecord boardFromRow(const nlohmann::json& row);
// A page of rows as the service answers a select: the JSON array, or a Format error (a malformed
// answer of the REST service) for anything else.
nlohmann::json rowPage(const QByteArray& body);
// A `devices` row, last seen at `now` (UTC).
nlohmann::ordered_json deviceRow(const QString& userId, const QString& deviceId,
                                 const QString& platform, const QString& appVersion,
                                 const DateTime& now);

} // namespace quillet::supabaseRows

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

namespace quillet {

// True when a usable login session exists. Without `force`, a session whose access token is good
// for more than another 90 seconds (by the client's clock) is used as it is; otherwise the
// service is asked for a new one. An auth refusal answers false; other failures are raised.
QCoro::Task<bool> refreshSupabaseSession(bool force = false);

// True when the error means the service no longer accepts the login: its text contains
// "jwt expired" or "pgrst303", or both "unauthorized" and "postgrest" (in any case).
bool isSupabaseAuthExpiredError(const QString& errorText);
bool isSupabaseAuthExpiredError(const std::exception& error);

// What the status says when the error is the platform's answer about the project itself (paused,
// or restricted for its usage or billing); nothing for any other error.
std::optional<QString> supabaseProjectStateMessage(const std::exception& error);

// The text shown for a sync error of the hosted backend.
QString formatSupabaseSyncError(const std::exception& error);

// The text form of an error: a QuilletError's message, otherwise what().
QString errorTextOf(const std::exception& error);

} // namespace quillet

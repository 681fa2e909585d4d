#pragma once

#include "core/QuilletError.h"
#include "sync/supabase/SupabaseHttp.h"

namespace quillet {

// The services behind a hosted project; each words its refusals in its own shape.
enum class SupabaseService { Auth, Rest, Storage };

// The platform answers every call to a paused project (a free project idle for a week, or paused
// by its owner) with HTTP 540 until the owner restores it, and to a project restricted for its
// usage or billing with 402. Errors of those answers carry these codes.
constexpr int kProjectPausedStatus = 540;
constexpr int kProjectRestrictedStatus = 402;
constexpr const char* kProjectPausedCode = "project_paused";
constexpr const char* kProjectRestrictedCode = "project_restricted";

// A refusal of the service as an error whose text carries the service's message, the HTTP status
// and the service's code, for example
// "JWT expired (PostgREST: HTTP 401 Unauthorized, PGRST303)". The code is also the error's code.
QuilletError supabaseServiceError(SupabaseService service, const SupabaseResponse& response);

// The status a storage answer means (the classic API answers 400 with the real one in its body).
int supabaseStorageStatus(const SupabaseResponse& response);

// Throws supabaseServiceError unless the response is a success.
void throwUnlessOk(SupabaseService service, const SupabaseResponse& response);

// An answer the client cannot read.
QuilletError supabaseMalformedAnswer(SupabaseService service, const QString& what);

} // namespace quillet

#pragma once

#include <QString>

#include <optional>

namespace quillet {

// The project key a device is configured with. Projects hand out publishable keys
// ("sb_publishable_…") and, in older projects, a legacy anon key (a JWT whose role is "anon"). A
// secret key ("sb_secret_…", or a legacy JWT whose role is "service_role") bypasses row-level
// security: it must never be stored, shared or sent by a desktop app.
class SupabaseApiKey final {
public:
    // Temporary: "sb_temp_…" keys; NewForm: another "sb_" form this version does not know yet.
    // Both are used as publishable keys (sent as the API key alone), with a warning in the log.
    enum class Kind { Publishable, LegacyAnon, Secret, Other, Temporary, NewForm };

    static Kind kindOf(const QString& key);
    // A legacy key is a JWT and may also stand in the Authorization header; a publishable key
    // must only be sent as the API key.
    static bool isJwt(const QString& key);
    // Why the key cannot be used, or nothing when it can.
    static std::optional<QString> refusal(const QString& key);
    // The warning to log for a key that is used though its form is not one of the known ones:
    // names only the form ("sb_temp_"), never the key.
    static std::optional<QString> warning(const QString& key);

    // Why a secret key is refused, in the reader's language.
    static QString secretKeyRefused();
};

} // namespace quillet

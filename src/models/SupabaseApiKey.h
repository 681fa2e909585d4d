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
    enum class Kind { Publishable, LegacyAnon, Secret, Other };

    static Kind kindOf(const QString& key);
    // A legacy key is a JWT and may also stand in the Authorization header; a publishable key
    // must only be sent as the API key.
    static bool isJwt(const QString& key);
    // Why the key cannot be used, or nothing when it can.
    static std::optional<QString> refusal(const QString& key);

    static const QString kSecretKeyRefused;
};

} // namespace quillet

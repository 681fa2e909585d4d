#pragma once

#include "models/SyncBackendConfig.h"
#include "sync/supabase/SupabaseClient.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quillet {

class Clock;
class SecureStore;

// The one hosted-service client of the process, made for the configured project and replaced
// when another project (URL or anon key) is configured.
class SupabaseInitializer final {
public:
    SupabaseInitializer() = delete;

    // What every client is made with: where the login session is kept, the clock its expiry is
    // read by, and the client's options. Start-up sets it; tests set their own.
    struct Environment {
        SecureStore* secureStore = nullptr;
        const Clock* clock = nullptr;
        SupabaseClientOptions options;
    };
    static void setEnvironment(Environment environment);
    static const Environment& environment();

    // Makes the client ready for a complete configuration (URL and anon key trimmed) and
    // restores its kept login session; the same configuration keeps the client.
    static QCoro::Task<> initialize(SupabaseSyncConfig config);
    // Disposes the client and forgets the configuration.
    static void reset();
    // A state error while no configuration is active.
    static SupabaseClient& client();
    static const std::optional<SupabaseSyncConfig>& activeConfig();
};

} // namespace quillet

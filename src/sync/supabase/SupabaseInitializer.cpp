/*
 * Holds one process-wide hosted-service client in a function-local static, together with the
 * configuration it was made for and the environment each new client is built from. initialize
 * checks and trims the configuration, makes a new client only when the project differs or the old
 * client is gone, and then waits for its kept session to be restored. reset disposes the client
 * and forgets the configuration; client() throws until initialize has made one.
 */
#include "sync/supabase/SupabaseInitializer.h"

#include "core/QuilletError.h"
#include "core/SystemClock.h"
#include "models/SupabaseApiKey.h"

#include <QDebug>
#include <QPointer>

namespace quillet {
namespace {

// client is a QPointer, so it reads null once that client object is destroyed, and the next
// initialize then makes a new client even for an unchanged configuration.
struct State {
    SupabaseInitializer::Environment environment;
    std::optional<SupabaseSyncConfig> active;
    QPointer<SupabaseClient> client;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void SupabaseInitializer::setEnvironment(Environment environment) {
    state().environment = environment;
}

const SupabaseInitializer::Environment& SupabaseInitializer::environment() {
    return state().environment;
}

QCoro::Task<> SupabaseInitializer::initialize(SupabaseSyncConfig config) {
    if (!config.isComplete()) {
        throw QuilletError(QuilletError::Kind::State,
                           QStringLiteral("Supabase URL and anon key are required."));
    }
    // A secret key stored by an earlier version is not used.
    if (const auto refused = SupabaseApiKey::refusal(config.anonKey))
        throw QuilletError(QuilletError::Kind::State, *refused, QStringLiteral("secret_key"));
    // Compared and stored trimmed, so a URL or key differing only by surrounding spaces counts as
    // the same project and keeps the client.
    const SupabaseSyncConfig normalized{config.url.trimmed(), config.anonKey.trimmed()};
    State& s = state();
    if (!(s.active && *s.active == normalized && s.client)) {
        if (const auto warning = SupabaseApiKey::warning(normalized.anonKey))
            qWarning().noquote() << *warning;
        // The old client is disposed before the new one is made, so two clients never share the
        // secure store at once.
        reset();
        // Without a clock in the environment, expiry is read by the system clock.
        const Clock& clock = s.environment.clock ? *s.environment.clock : SystemClock::instance();
        s.client = new SupabaseClient(QUrl(normalized.url), normalized.anonKey.toUtf8(),
                                      s.environment.secureStore, clock, s.environment.options);
        s.active = normalized;
    }
    // Also when the same project is initialised again while its session is still being read.
    QPointer<SupabaseClient> client = s.client;
    // Runs on every call, including when the client was kept, so a caller always waits for the
    // session read to finish.
    auto restore = client->restoreSession();
    co_await restore;
}

void SupabaseInitializer::reset() {
    State& s = state();
    if (!s.active)
        return;
    if (s.client)
        s.client->dispose();
    // Cleared even when the client was already gone, so client() throws until the next initialize.
    s.client = nullptr;
    s.active.reset();
}

SupabaseClient& SupabaseInitializer::client() {
    const State& s = state();
    if (!s.active || !s.client) {
        throw QuilletError(
            QuilletError::Kind::State,
            QStringLiteral(
                "Supabase is not initialized. Call SupabaseInitializer.initialize first."));
    }
    return *s.client;
}

const std::optional<SupabaseSyncConfig>& SupabaseInitializer::activeConfig() {
    return state().active;
}

} // namespace quillet

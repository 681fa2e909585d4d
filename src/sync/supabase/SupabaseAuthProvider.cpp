/*
 * Passes sign-in, sign-out and current-user requests to the auth client of the process-wide client
 * that SupabaseInitializer holds, and relays that auth client's authStateChanged signal as this
 * provider's own. Every non-const entry goes through auth(), which connects afresh whenever the
 * initializer hands back a different auth object.
 */
#include "sync/supabase/SupabaseAuthProvider.h"

#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseInitializer.h"

namespace quillet {

SupabaseAuthClient& SupabaseAuthProvider::auth() {
    SupabaseAuthClient& auth = SupabaseInitializer::client().auth();
    // The pointer comparison notices a replaced client; a deleted one leaves the QPointer null, so
    // no disconnect is attempted for it.
    if (m_listening != &auth) {
        if (m_listening)
            disconnect(m_listening, nullptr, this, nullptr);
        m_listening = &auth;
        connect(&auth, &SupabaseAuthClient::authStateChanged, this,
                &SyncAuthProvider::authStateChanged);
    }
    return auth;
}

QCoro::Task<> SupabaseAuthProvider::initialize() {
    // The client was made ready by the record and blob stores; only start listening.
    auth();
    co_return;
}

std::optional<SyncUser> SupabaseAuthProvider::currentUser() const {
    // Being const, this reads the client directly and does not connect, so the signal is relayed
    // only after some other call has gone through auth().
    return SupabaseInitializer::client().auth().currentUser();
}

QCoro::Task<> SupabaseAuthProvider::signIn(SyncCredentials credentials) {
    auto signIn = auth().signInWithPassword(credentials.email, credentials.password);
    co_await signIn;
}

QCoro::Task<> SupabaseAuthProvider::signOut() {
    auto signOut = auth().signOut();
    co_await signOut;
}

} // namespace quillet

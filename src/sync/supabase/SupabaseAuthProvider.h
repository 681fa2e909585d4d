#pragma once

#include "sync/SyncAuthProvider.h"

#include <QPointer>

namespace quillet {

class SupabaseAuthClient;

// Sign-in through the process-wide hosted-service client; its sign-in state events are passed on
// as they come, whichever bundle made this provider.
class SupabaseAuthProvider final : public SyncAuthProvider {
    Q_OBJECT
public:
    using SyncAuthProvider::SyncAuthProvider;

    QCoro::Task<> initialize() override;
    std::optional<SyncUser> currentUser() const override;
    QCoro::Task<> signIn(SyncCredentials credentials) override;
    QCoro::Task<> signOut() override;

private:
    // The current client's auth, listened to (a replaced client is listened to afresh).
    SupabaseAuthClient& auth();

    QPointer<SupabaseAuthClient> m_listening;
};

} // namespace quillet

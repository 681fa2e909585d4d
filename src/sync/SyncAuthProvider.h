#pragma once

#include "sync/SyncUser.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace quillet {

// Signs the user in to a backend. Failures are QuilletErrors carrying the service's message.
class SyncAuthProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Called after the record and blob stores were initialised with the same configuration.
    virtual QCoro::Task<> initialize() = 0;
    // Answered at once, without asking the service.
    virtual std::optional<SyncUser> currentUser() const = 0;
    virtual QCoro::Task<> signIn(SyncCredentials credentials) = 0;
    virtual QCoro::Task<> signOut() = 0;

Q_SIGNALS:
    // Every change of the sign-in state: the user, or nothing once signed out.
    void authStateChanged(const std::optional<quillet::SyncUser>& user);
};

} // namespace quillet

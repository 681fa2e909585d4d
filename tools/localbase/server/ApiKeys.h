#pragma once

#include "Jwt.h"

#include <QByteArray>

#include <optional>

namespace localbase {

// The project's API keys, as a project of today has them: the publishable and secret keys
// ("sb_publishable_…", "sb_secret_…", no JWTs) and the legacy anon and service_role JWTs. All are
// derived from the project secret, so a stack started again on its folder keeps them.
class ApiKeys final {
public:
    explicit ApiKeys(const Jwt& jwt, const QByteArray& secret);

    const QByteArray& anon() const { return m_anon; }
    const QByteArray& service() const { return m_service; }
    const QByteArray& publishable() const { return m_publishable; }
    const QByteArray& secret() const { return m_secret; }

    // The role a request without a bearer token runs as when it carries this key (the gateway
    // stands in for the caller with it), or nothing for a key of no project.
    std::optional<QByteArray> roleOf(const QByteArray& key) const;

private:
    QByteArray m_anon;
    QByteArray m_service;
    QByteArray m_publishable;
    QByteArray m_secret;
};

} // namespace localbase

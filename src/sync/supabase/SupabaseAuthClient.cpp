#include "sync/supabase/SupabaseAuthClient.h"

#include "core/Clock.h"
#include "core/QuilletError.h"
#include "services/SecureStore.h"
#include "sync/supabase/SupabaseHttp.h"
#include "sync/supabase/SupabaseServiceError.h"

#include <QCoroSignal>
#include <QDebug>
#include <QPointer>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

constexpr int kRetryAfterFailureMs = 10'000;
// A paused or restricted project answers nothing else until its owner acts.
constexpr int kRetryWhileProjectDownMs = 5 * 60'000;

// The service refused the refresh token itself (revoked, spent, its session or user gone): the
// login is over. The gateway's refusal of the project key, a paused project, a rate limit or a
// server error says nothing about the token.
bool refusesLogin(const SupabaseResponse& response) {
    if (response.status != 400 && response.status != 401 && response.status != 403)
        return false;
    return !response.body.contains("No API key found") &&
           !response.body.contains("Invalid API key");
}

SupabaseRequest authRequest(QByteArray method, QString path, QByteArray body = {}) {
    SupabaseRequest request;
    request.method = std::move(method);
    request.path = QStringLiteral("/auth/v1") + path;
    request.headers = {{"X-Supabase-Api-Version", "2024-01-01"}};
    if (!body.isEmpty())
        request.headers.append(
            std::pair<QByteArray, QByteArray>("Content-Type", "application/json;charset=UTF-8"));
    request.body = std::move(body);
    return request;
}

} // namespace

SupabaseAuthClient::SupabaseAuthClient(SupabaseHttp& http, SecureStore* store, QString storeKey,
                                       const Clock& clock, bool autoRefresh, QObject* parent)
    : QObject(parent)
    , m_http(http)
    , m_store(store)
    , m_storeKey(std::move(storeKey))
    , m_clock(clock)
    , m_autoRefresh(autoRefresh) {
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SupabaseAuthClient::onRefreshTimer);
}

qint64 SupabaseAuthClient::nowSeconds() const {
    return m_clock.nowUtc().microsecondsSinceEpoch() / 1'000'000;
}

QCoro::Task<> SupabaseAuthClient::restore() {
    if (!m_store)
        co_return;
    QPointer<SupabaseAuthClient> self(this);
    std::optional<QString> stored;
    try {
        auto read = m_store->read(m_storeKey);
        stored = co_await read;
    } catch (const std::exception& e) {
        qWarning().noquote() << "The sync login could not be read from the keyring:" << e.what();
    }
    if (!self || !stored || m_session)
        co_return;
    if (auto session = SupabaseLoginSession::fromStoredText(*stored)) {
        m_session = std::move(session);
        scheduleRefresh();
        Q_EMIT authStateChanged(m_session->user);
    }
}

std::optional<SyncUser> SupabaseAuthClient::currentUser() const {
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

QByteArray SupabaseAuthClient::accessToken() const {
    return m_session ? m_session->accessToken : QByteArray();
}

QCoro::Task<> SupabaseAuthClient::signInWithPassword(QString email, QString password) {
    const nlohmann::json body{{"email", email.toStdString()},
                              {"password", password.toStdString()},
                              {"gotrue_meta_security", nlohmann::json::object()}};
    SupabaseRequest request =
        authRequest("POST", QStringLiteral("/token"), QByteArray::fromStdString(body.dump()));
    request.query.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("password"));
    QPointer<SupabaseAuthClient> self(this);
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Auth, response);
    if (!self)
        co_return;
    auto session = SupabaseLoginSession::fromServiceJson(response.body, nowSeconds());
    if (!session)
        throw supabaseMalformedAnswer(SupabaseService::Auth, QStringLiteral("no session"));
    adopt(std::move(*session));
}

QCoro::Task<bool> SupabaseAuthClient::refreshSession() {
    QPointer<SupabaseAuthClient> self(this);
    // One refresh at a time: a rotated refresh token can be spent once. A caller that finds one
    // running takes that refresh's outcome, never a later one's.
    std::shared_ptr<RefreshOutcome> outcome = m_refresh;
    if (!outcome) {
        outcome = std::make_shared<RefreshOutcome>();
        m_refresh = outcome;
        try {
            auto run = runRefresh();
            outcome->renewed = co_await run;
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done = true;
        if (self) {
            m_refresh.reset();
            Q_EMIT refreshFinished();
        }
    }
    while (!outcome->done) {
        co_await qCoro(this, &SupabaseAuthClient::refreshFinished);
        if (!self)
            co_return false;
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return outcome->renewed;
}

QCoro::Task<bool> SupabaseAuthClient::runRefresh() {
    if (!m_session)
        co_return false;
    const QByteArray spent = m_session->refreshToken;
    const nlohmann::json body{{"refresh_token", spent.toStdString()}};
    SupabaseRequest request =
        authRequest("POST", QStringLiteral("/token"), QByteArray::fromStdString(body.dump()));
    request.query.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    QPointer<SupabaseAuthClient> self(this);
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    if (!self)
        co_return false;
    // Signed out, or signed in anew, while the service answered: the answer is for a login
    // that no longer exists here and is not adopted.
    if (!m_session || m_session->refreshToken != spent)
        co_return false;
    if (refusesLogin(response)) {
        // The service no longer accepts this login (revoked, reused, user gone). Other answers
        // (a rate limit, a server error, a paused project) leave the login for the next try.
        drop();
        co_return false;
    }
    throwUnlessOk(SupabaseService::Auth, response);
    auto session = SupabaseLoginSession::fromServiceJson(response.body, nowSeconds());
    if (!session)
        throw supabaseMalformedAnswer(SupabaseService::Auth, QStringLiteral("no session"));
    adopt(std::move(*session));
    co_return true;
}

QCoro::Task<> SupabaseAuthClient::signOut() {
    if (!m_session)
        co_return;
    SupabaseRequest request = authRequest("POST", QStringLiteral("/logout"));
    request.query.addQueryItem(QStringLiteral("scope"), QStringLiteral("local"));
    request.bearer = m_session->accessToken;
    drop();
    try {
        auto send = m_http.send(std::move(request));
        co_await send;
    } catch (const QuilletError&) {
        // Signed out here all the same; the service lets the old tokens expire.
    }
}

void SupabaseAuthClient::adopt(SupabaseLoginSession session) {
    m_session = std::move(session);
    persist();
    scheduleRefresh();
    Q_EMIT accessTokenChanged(m_session->accessToken);
    Q_EMIT authStateChanged(m_session->user);
}

void SupabaseAuthClient::drop() {
    m_session.reset();
    m_refreshTimer.stop();
    persist();
    Q_EMIT accessTokenChanged({});
    Q_EMIT authStateChanged(std::nullopt);
}

void SupabaseAuthClient::scheduleRefresh() {
    if (!m_autoRefresh || !m_session) {
        m_refreshTimer.stop();
        return;
    }
    // 90 s ahead of expiry, as the official client; tokens shorter-lived than three minutes at
    // half their life.
    const qint64 remaining = m_session->expiresAt - nowSeconds();
    const qint64 delay =
        remaining <= 0 ? 0 : std::max(remaining - kRefreshMarginSeconds, remaining / 2);
    m_refreshTimer.start(static_cast<int>(std::min<qint64>(delay * 1000, 24LL * 3600 * 1000)));
}

void SupabaseAuthClient::onRefreshTimer() {
    [](QPointer<SupabaseAuthClient> self) -> QCoro::Task<> {
        try {
            auto refresh = self->refreshSession();
            co_await refresh;
        } catch (const std::exception& e) {
            // Unreachable service: try again shortly, the session stays.
            qInfo().noquote() << "Sync login refresh failed, retrying:" << e.what();
            const auto* error = dynamic_cast<const QuilletError*>(&e);
            const bool projectDown =
                error && (error->code() == QLatin1String(kProjectPausedCode) ||
                          error->code() == QLatin1String(kProjectRestrictedCode));
            if (self && self->m_session && !self->m_refreshTimer.isActive())
                self->m_refreshTimer.start(projectDown ? kRetryWhileProjectDownMs
                                                       : kRetryAfterFailureMs);
        }
    }(QPointer<SupabaseAuthClient>(this));
}

void SupabaseAuthClient::persist() {
    if (!m_store)
        return;
    m_persistWanted = true;
    if (!m_persisting)
        writeStored();
}

QCoro::Task<> SupabaseAuthClient::writeStored() {
    QPointer<SupabaseAuthClient> self(this);
    m_persisting = true;
    while (self && m_persistWanted) {
        m_persistWanted = false;
        try {
            if (m_session) {
                auto write = m_store->write(m_storeKey, m_session->toStoredText());
                co_await write;
            } else {
                auto remove = m_store->remove(m_storeKey);
                co_await remove;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "The sync login could not be kept in the keyring:" << e.what();
        }
    }
    if (self)
        m_persisting = false;
}

} // namespace quillet

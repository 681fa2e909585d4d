/*
 * Sends requests to the hosted project over an HttpTransport that is created at the first send.
 * Each call carries the API key, a client-info header and, when one applies, an Authorization
 * header, followed by the request's own headers. While a call is in flight its transport id sits
 * in m_running, so that shutDown can abort it. Answers with status 0 become QuilletError with code
 * "timeout" or "network", or a "closed" error once the client has been shut down. Any other
 * status, including 4xx and 5xx, is returned rather than raised. Process-wide counters record how
 * many requests were made and how many body bytes were sent.
 */
#include "sync/supabase/SupabaseHttp.h"

#include "core/QuilletError.h"
#include "models/SupabaseApiKey.h"
#include "nativehost/NetworkModule.h"

#include <atomic>
#include <coroutine>
#include <memory>

#include <QCoreApplication>

namespace quillet {
namespace {

// Shared by every instance and read through traffic(); relaxed atomics suffice because they are
// plain counts.
std::atomic<quint64> g_requests{0};
std::atomic<quint64> g_bytesSent{0};

// Waits for a call's answer; the call's number goes into `running` as it starts.
struct AnswerOf {
    HttpTransport& transport;
    HttpCall call;
    QSet<quint64>& running;
    quint64 id = 0;
    HttpAnswer answer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        // The callback stores the answer in this awaiter, which lives in the suspended coroutine's
        // frame, and then resumes the coroutine.
        id = transport.start(std::move(call), [this, waiting](HttpAnswer got) {
            answer = std::move(got);
            waiting.resume();
        });
        // Registered so that shutDown can abort the call.
        running.insert(id);
    }
    HttpAnswer await_resume() { return std::move(answer); }
};

} // namespace

SupabaseHttp::Traffic SupabaseHttp::traffic() {
    return {g_requests.load(), g_bytesSent.load()};
}

SupabaseHttp::SupabaseHttp(QUrl baseUrl, QByteArray anonKey, std::chrono::milliseconds timeout,
                           QObject* parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_anonKey(std::move(anonKey))
    , m_keyIsJwt(SupabaseApiKey::isJwt(QString::fromUtf8(m_anonKey)))
    , m_timeout(timeout) {
}

SupabaseHttp::~SupabaseHttp() {
    shutDown();
}

// Trailing slashes of the base path are removed before the path is appended: base path "/base/"
// and path "/rest/v1/x" give "/base/rest/v1/x". The base URL's own query is replaced only when a
// query is given.
QUrl SupabaseHttp::urlFor(const QString& path, const QUrlQuery& query) const {
    QUrl url = m_baseUrl;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

QCoro::Task<SupabaseResponse> SupabaseHttp::send(SupabaseRequest request) {
    // After shutDown every send fails at once, without touching the transport.
    if (m_shutDown) {
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("The sync service client was closed"));
    }
    if (!m_transport)
        m_transport = NetworkModule::makeHttp();
    HttpCall call;
    call.url = urlFor(request.path, request.query);
    call.method = request.method;
    // The timeout is a whole number of milliseconds, for example 30000.
    call.timeoutMs = static_cast<int>(m_timeout.count());
    call.headers.append({"apikey", m_anonKey});
    // Which client this is, as the official ones say it ("supabase-js-node/2.x").
    call.headers.append({QByteArray("X-Client-Info"), QByteArray("quillet/" QUILLET_VERSION)});
    // Signed out, a legacy key (a JWT) also stands as the bearer; a publishable key is no JWT and
    // goes in the API key header alone.
    if (!request.bearer.isEmpty())
        call.headers.append({"Authorization", "Bearer " + request.bearer});
    else if (m_keyIsJwt)
        call.headers.append({"Authorization", "Bearer " + m_anonKey});
    // The request's headers come after the defaults in the list.
    call.headers.append(request.headers);
    // POST and PUT always count as sending a body, even an empty one; other methods send one only
    // when it is non-empty.
    call.sendsBody = !request.body.isEmpty() || request.method == "POST" || request.method == "PUT";
    call.body = std::move(request.body);
    const QString host = call.url.host();
    g_requests.fetch_add(1, std::memory_order_relaxed);
    // Only body bytes are counted, not headers or the URL.
    g_bytesSent.fetch_add(static_cast<quint64>(call.body.size()), std::memory_order_relaxed);

    QPointer<SupabaseHttp> self(this);
    // A named awaiter: with a temporary one, GCC 12 destroyed its members twice.
    AnswerOf waiting{*m_transport, std::move(call), m_running};
    const HttpAnswer answer = co_await waiting;
    // Once the object is gone, its m_running is gone as well.
    if (self)
        m_running.remove(waiting.id);

    // Status 0 means no HTTP answer came back at all.
    if (answer.status == 0) {
        // Calls aborted by shutDown or by destruction end here and report the client as closed.
        if (!self || m_shutDown) {
            throw QuilletError(QuilletError::Kind::Service,
                               QStringLiteral("The sync service client was closed"));
        }
        // A cancelled call is reported like a timeout; 30000 ms appears as "30 s".
        if (answer.failure == HttpAnswer::Failure::Timeout ||
            answer.failure == HttpAnswer::Failure::Cancelled) {
            throw QuilletError(
                QuilletError::Kind::Service,
                QCoreApplication::translate("quillet::SupabaseHttp",
                                            "The sync service at %1 did not answer within %2 s")
                    .arg(host)
                    .arg(m_timeout.count() / 1000.0),
                QStringLiteral("timeout"));
        }
        // Any other transport failure carries the transport's error text under the code "network".
        throw QuilletError(QuilletError::Kind::Service,
                           QCoreApplication::translate("quillet::SupabaseHttp",
                                                       "Could not reach the sync service at %1: %2")
                               .arg(host, answer.error),
                           QStringLiteral("network"));
    }
    SupabaseResponse response;
    response.status = answer.status;
    response.reason = answer.reason;
    // Only status, reason and body are passed on; an error status reaches the caller as an
    // ordinary response.
    response.body = answer.body;
    co_return response;
}

void SupabaseHttp::shutDown() {
    // The flag is set first, so that sends begun from here on fail.
    m_shutDown = true;
    // The set is emptied before aborting, so the removal in send finds nothing to remove. The set
    // is non-empty only after a send has created the transport, so it is never dereferenced while
    // null.
    const QSet<quint64> running = std::exchange(m_running, {});
    for (const quint64 call : running)
        m_transport->abort(call);
}

} // namespace quillet

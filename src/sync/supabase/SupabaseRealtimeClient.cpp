/*
 * Runs the Phoenix protocol for every channel that channel() makes, over one socket made on first
 * use. ensureOpen opens the socket only while some channel is wanted; onConnected starts
 * heartbeats and joins the wanted channels; onMessage routes each frame by topic to dispatch,
 * which settles joins and emits changes and errors. onDisconnected marks the channels errored and
 * schedules a reconnect with backoff. One counter, m_ref, numbers heartbeats, joins, leaves and
 * token updates alike, and replies are matched by those numbers.
 */
#include "sync/supabase/SupabaseRealtimeClient.h"

#include "core/QuilletError.h"
#include "nativehost/NetworkModule.h"
#include "sync/supabase/SupabaseRealtimeChannel.h"
#include "sync/supabase/SupabaseRealtimeMessage.h"

#include <QDebug>
#include <QUrlQuery>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

constexpr std::array<int, 4> kBackoffMs{1'000, 2'000, 5'000, 10'000};
// Messages larger than this are not a change of this table; the socket is dropped.
constexpr qint64 kMaxMessageBytes = 16 * 1024 * 1024;

// The attempt is clamped to the table, so attempt 0 waits 1 s, 1 waits 2 s, 2 waits 5 s, and 3, 7
// or any later attempt waits 10 s; a negative attempt waits 1 s.
int backoff(int attempt) {
    return kBackoffMs[static_cast<std::size_t>(
        std::clamp(attempt, 0, static_cast<int>(kBackoffMs.size()) - 1))];
}

// Realtime words an expired token its own way ("Token has expired 42 seconds ago"); the text
// also carries the marker the rest of the program knows an expired login by.
QString withExpiryMarker(const QString& reason) {
    // Matched case-insensitively: "Token has expired 42 seconds ago" contains both words and gains
    // the marker, while "expired" alone does not.
    const QString lower = reason.toLower();
    if (lower.contains(QLatin1String("expired")) && lower.contains(QLatin1String("token")))
        return reason + QStringLiteral(" (JWT expired)");
    return reason;
}

} // namespace

SupabaseRealtimeClient::SupabaseRealtimeClient(const QUrl& projectUrl, QByteArray anonKey,
                                               std::function<QByteArray()> accessToken,
                                               Timing timing, QObject* parent)
    : QObject(parent)
    , m_projectUrl(projectUrl)
    , m_anonKey(std::move(anonKey))
    , m_accessToken(std::move(accessToken))
    , m_timing(timing) {

    m_heartbeat.setInterval(m_timing.heartbeat);
    connect(&m_heartbeat, &QTimer::timeout, this, &SupabaseRealtimeClient::onHeartbeat);
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, &SupabaseRealtimeClient::ensureOpen);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(m_timing.connectTimeout);
    connect(&m_connectTimer, &QTimer::timeout, this, &SupabaseRealtimeClient::onConnectTimeout);
}

SupabaseRealtimeClient::~SupabaseRealtimeClient() {
    for (const auto& channel : std::as_const(m_channels)) {
        if (channel)
            channel->m_client = nullptr;
    }
    m_socket.reset(); // closes the connection without calling back
}

QUrl SupabaseRealtimeClient::socketUrl() const {
    QUrl url = m_projectUrl;
    // "https" becomes "wss"; any other scheme, "http" included, becomes "ws".
    url.setScheme(m_projectUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss")
                                                                  : QStringLiteral("ws"));
    // Trailing slashes are dropped, so a project path "/base/" gives "/base/realtime/v1/websocket"
    // with no doubled slash.
    QString base = m_projectUrl.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), QString::fromUtf8(m_anonKey));
    // Read on each open, so a version switched by onRefused takes effect at the next reconnect.
    query.addQueryItem(QStringLiteral("vsn"), QString::fromStdString(m_version));
    url.setQuery(query);
    return url;
}

void SupabaseRealtimeClient::onRefused(int status) {
    // Phoenix refuses a version it has no serializer for with 403; an authentication problem
    // (401), a rate limit (429) or a project that is down (5xx) is no answer about the version.
    // A refusal of the older version too was not about the version either: back to the newer.
    const bool aboutVersion = status >= 400 && status < 500 && status != 401 && status != 429;
    if (!aboutVersion)
        return;
    const std::string refused = m_version;
    // Toggles, so a refusal of "1.0.0" returns to "2.0.0".
    m_version = refused == "2.0.0" ? "1.0.0" : "2.0.0";
    qInfo("Realtime refused protocol %s (HTTP %d); trying %s", refused.c_str(), status,
          m_version.c_str());
}

WebSocketTransport* SupabaseRealtimeClient::socket() {
    if (!m_socket) {
        // When the module cannot be loaded, m_socket stays null and the next call tries again; the
        // caller gets null meanwhile.
        try {
            m_socket = NetworkModule::makeWebSocket(
                kMaxMessageBytes, {.connected = [this] { onConnected(); },
                                   .disconnected = [this] { onDisconnected(); },
                                   .text = [this](const QString& text) { onMessage(text); },
                                   .refused =
                                       [this](int status) {
                                           onRefused(status);
                                       }});
        } catch (const QuilletError& e) {
            qWarning().noquote() << "The realtime socket cannot be opened:" << e.message();
        }
    }
    return m_socket.get();
}

std::unique_ptr<SupabaseRealtimeChannel> SupabaseRealtimeClient::channel(const QString& name,
                                                                         nlohmann::json bindings) {
    std::unique_ptr<SupabaseRealtimeChannel> channel(new SupabaseRealtimeChannel(
        *this, QStringLiteral("realtime:") + name, std::move(bindings)));
    // The client keeps only a QPointer in m_channels; the returned unique_ptr owns the channel,
    // and its destructor calls leave.
    channel->m_joinTimer.setInterval(m_timing.joinTimeout);
    m_channels.append(channel.get());
    return channel;
}

void SupabaseRealtimeClient::dropConnection() {
    if (m_socket)
        m_socket->abort();
}

QByteArray SupabaseRealtimeClient::currentToken() const {
    const QByteArray token = m_accessToken ? m_accessToken() : QByteArray();
    // Falls back to the anon key when no token callback is given or it returns nothing.
    return token.isEmpty() ? m_anonKey : token;
}

void SupabaseRealtimeClient::setAccessToken(const QByteArray& token) {
    const QByteArray value = token.isEmpty() ? m_anonKey : token;
    for (const auto& channel : std::as_const(m_channels)) {
        // Only joined channels are told; a channel still joining already sent the token current at
        // its join, and later joins read currentToken again.
        if (channel && channel->m_state == SupabaseRealtimeChannel::State::Joined)
            send(channel->m_topic, "access_token", {{"access_token", value.toStdString()}},
                 channel->m_joinRef);
    }
}

void SupabaseRealtimeClient::ensureOpen() {
    if (m_open || m_opening)
        return;
    const bool wanted = std::any_of(m_channels.cbegin(), m_channels.cend(),
                                    [](const auto& c) { return c && c->m_wanted; });
    if (!wanted)
        return;
    // Set before the socket is made, so repeated calls during the handshake do nothing. The
    // connect timer starts even without a socket, so its timeout still leads to onDisconnected and
    // a backoff retry.
    m_opening = true;
    // Without a socket the wait runs out and the opening is tried again, as after a stalled one.
    m_connectTimer.start();
    if (WebSocketTransport* s = socket())
        s->open(socketUrl());
}

void SupabaseRealtimeClient::onConnectTimeout() {
    if (!m_opening)
        return;
    // The handshake stalled: given up, then opened again as after any drop.
    dropConnection();
    // If the abort already reported the drop, onDisconnected has cleared m_opening and is not run
    // twice; without a socket it runs here.
    if (m_opening)
        onDisconnected();
}

void SupabaseRealtimeClient::onConnected() {
    m_connectTimer.stop();
    m_opening = false;
    m_open = true;
    // A successful open resets the reconnect backoff to 1 s.
    m_reconnectAttempt = 0;
    // Cleared so the first heartbeat tick of this connection does not take a reply lost on the old
    // one for a dead connection.
    m_pendingHeartbeat.clear();
    m_heartbeat.start();
    for (const auto& channel : std::as_const(m_channels)) {
        if (channel && channel->m_wanted)
            join(*channel);
    }
}

void SupabaseRealtimeClient::onDisconnected() {
    m_connectTimer.stop();
    m_opening = false;
    m_open = false;
    m_heartbeat.stop();
    m_pendingHeartbeat.clear();
    bool wanted = false;
    for (const auto& channel : std::as_const(m_channels)) {
        if (!channel)
            continue;
        // Stopped so a join timeout or rejoin left over from the old connection does not fire
        // while the socket is closed.
        channel->m_joinTimer.stop();
        channel->m_rejoinTimer.stop();
        // A channel that was left stays Closed; every other channel is Errored until it joins
        // again.
        if (channel->m_state != SupabaseRealtimeChannel::State::Closed)
            channel->m_state = SupabaseRealtimeChannel::State::Errored;
        wanted = wanted || channel->m_wanted;
    }
    if (wanted)
        m_reconnect.start(backoff(m_reconnectAttempt++));
}

void SupabaseRealtimeClient::onHeartbeat() {
    // At most one heartbeat is in flight; its ref is kept until a matching reply arrives.
    if (!m_pendingHeartbeat.isEmpty()) {
        // The last heartbeat went unanswered: the connection is dead without knowing it.
        dropConnection();
        return;
    }
    // send returns a ref even when nothing was sent, so a tick while closed also leaves a pending
    // heartbeat.
    m_pendingHeartbeat = send(QStringLiteral("phoenix"), "heartbeat", nlohmann::json::object());
}

QString SupabaseRealtimeClient::send(const QString& topic, const char* event,
                                     const nlohmann::json& payload, const QString& joinRef) {
    // Each frame takes the next number, as "1", "2", and so on; a frame dropped while closed still
    // uses one up.
    const QString ref = QString::number(++m_ref);
    if (m_open && m_socket) {
        m_socket->sendText(QString::fromStdString(
            SupabaseRealtimeMessage::frame(m_version, joinRef, ref, topic, event, payload)));
    }
    return ref;
}

void SupabaseRealtimeClient::join(SupabaseRealtimeChannel& channel) {
    if (!m_open) {
        ensureOpen();
        return;
    }
    channel.m_rejoinTimer.stop();
    channel.m_state = SupabaseRealtimeChannel::State::Joining;
    // Broadcast and presence are turned off; only the channel's postgres_changes bindings are
    // asked for.
    const nlohmann::json config{{"broadcast", {{"ack", false}, {"self", false}}},
                                {"presence", {{"key", ""}, {"enabled", false}}},
                                {"postgres_changes", channel.m_bindings},
                                {"private", false}};
    const nlohmann::json payload{{"config", config},
                                 {"access_token", currentToken().toStdString()}};
    // send will take m_ref + 1 as its ref, so the join's ref and join_ref are the same: with m_ref
    // at 4, both are "5". Nothing may be sent between these two lines.
    const QString ref = QString::number(m_ref + 1);
    channel.m_joinRef = ref;
    send(channel.m_topic, "phx_join", payload, ref);
    // Stopped by a reply, otherwise fires and schedules a rejoin.
    channel.m_joinTimer.start();
}

void SupabaseRealtimeClient::leave(SupabaseRealtimeChannel& channel) {
    m_channels.removeAll(&channel);
    // Also drops entries whose channels were already destroyed.
    m_channels.removeAll(nullptr);
    if (channel.m_state == SupabaseRealtimeChannel::State::Joined ||
        channel.m_state == SupabaseRealtimeChannel::State::Joining) {
        send(channel.m_topic, "phx_leave", nlohmann::json::object(), channel.m_joinRef);
    }
    channel.m_state = SupabaseRealtimeChannel::State::Closed;
    if (m_channels.isEmpty() && m_open && m_socket) {
        // Closing after the last channel leaves; onDisconnected then finds no wanted channel and
        // schedules no reconnect.
        m_socket->close();
    }
}

void SupabaseRealtimeClient::scheduleRejoin(SupabaseRealtimeChannel& channel) {
    channel.m_joinTimer.stop();
    // Only while connected; when the socket is down, onConnected rejoins every wanted channel
    // instead. The per-channel backoff resets on a successful join.
    if (channel.m_wanted && m_open)
        channel.m_rejoinTimer.start(backoff(channel.m_rejoinAttempt++));
}

void SupabaseRealtimeClient::onMessage(const QString& text) {
    const auto message = SupabaseRealtimeMessage::parse(text);
    if (!message)
        return;
    if (message->topic() == QLatin1String("phoenix")) {
        // Only the reply to the last heartbeat clears it; any other reply on the "phoenix" topic
        // is ignored.
        if (message->event() == "phx_reply" && message->ref() == m_pendingHeartbeat)
            m_pendingHeartbeat.clear();
        return;
    }
    // Copy: a receiver may drop its channel while it is told.
    const QList<QPointer<SupabaseRealtimeChannel>> channels = m_channels;
    // Every channel on the message's topic is dispatched, and channels destroyed by an earlier
    // receiver read null and are skipped.
    for (const auto& channel : channels) {
        if (!channel || channel->m_topic != message->topic())
            continue;
        try {
            dispatch(*channel, *message);
        } catch (const nlohmann::json::exception&) {
            // A receiver found a field of an unexpected type: not a change this client speaks.
        }
    }
}

void SupabaseRealtimeClient::dispatch(SupabaseRealtimeChannel& channel,
                                      const SupabaseRealtimeMessage& message) {
    QPointer<SupabaseRealtimeChannel> alive(&channel);
    if (message.event() == "phx_reply") {
        // Only the reply to the current join is taken, and only while joining; a late reply to an
        // older join or after a timeout is dropped.
        if (message.ref() != channel.m_joinRef ||
            channel.m_state != SupabaseRealtimeChannel::State::Joining) {
            return;
        }
        // An unreadable answer is no answer: the join timer asks again.
        const auto reply = message.joinReply();
        if (!reply)
            return;
        channel.m_joinTimer.stop();
        if (!reply->ok) {
            channel.m_state = SupabaseRealtimeChannel::State::Errored;
            scheduleRejoin(channel);
            Q_EMIT channel.channelError(QStringLiteral("Realtime subscription failed: ") +
                                        withExpiryMarker(reply->reason));
            return;
        }
        channel.m_bindingIds = reply->bindingIds;
        // Each binding must get one id: two bindings answered with one id mark the channel errored
        // and rejoin it.
        if (channel.m_bindingIds.size() != channel.m_bindings.size()) {
            channel.m_state = SupabaseRealtimeChannel::State::Errored;
            scheduleRejoin(channel);
            Q_EMIT channel.channelError(QStringLiteral(
                "Realtime subscription failed: mismatch between server and client bindings"));
            return;
        }
        channel.m_state = SupabaseRealtimeChannel::State::Joined;
        channel.m_rejoinAttempt = 0;
        Q_EMIT channel.subscribed();
        return;
    }
    // Change, error and close events are ignored until the join has succeeded.
    if (channel.m_state != SupabaseRealtimeChannel::State::Joined)
        return;
    if (const auto change = message.change()) {
        // A change is emitted once when any of its ids is among this channel's binding ids.
        const bool ours = std::any_of(change->ids.begin(), change->ids.end(), [&](qint64 id) {
            return std::find(channel.m_bindingIds.begin(), channel.m_bindingIds.end(), id) !=
                   channel.m_bindingIds.end();
        });
        if (ours)
            Q_EMIT channel.changed(*change->data);
        return;
    }
    if (const auto error = message.systemError()) {
        // Reported without changing the state; the channel stays joined.
        Q_EMIT channel.channelError(QStringLiteral("Realtime: ") + withExpiryMarker(*error));
        return;
    }
    // A close carrying an older join's ref is ignored, so it cannot undo a newer join.
    if (message.closesChannel() && message.ref() == channel.m_joinRef) {
        // Closed or crashed on the server's side: join again while the channel is wanted.
        channel.m_state = SupabaseRealtimeChannel::State::Errored;
        if (alive)
            scheduleRejoin(channel);
    }
}

} // namespace quillet

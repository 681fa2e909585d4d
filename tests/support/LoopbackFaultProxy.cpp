/*
 * Sits between a client and an HTTP server on a loopback port and injects failures by rule. Each
 * accepted connection becomes a Link with its own upstream socket. The Link cuts the client's
 * bytes into request heads and bodies, counts each request by service, and asks the proxy for the
 * first matching rule. That rule can refuse, reset, stall, slow, answer locally or rewrite the
 * target. Upgraded connections switch to passing bytes straight through. Removing a rule releases
 * the links it stalled, and taking the proxy down aborts every link.
 */
#include "LoopbackFaultProxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace quillet::testing {

// One client connection and its own connection to the stack.
class LoopbackFaultProxy::Link final : public QObject {
public:
    // The link is a child of the proxy and owns both sockets. The upstream connection starts as
    // soon as the client arrives. Each side's disconnect closes the other.
    Link(LoopbackFaultProxy& proxy, QTcpSocket* client)
        : QObject(&proxy)
        , m_proxy(proxy)
        , m_client(client)
        , m_upstream(new QTcpSocket(this)) {
        m_client->setParent(this);
        connect(m_client, &QTcpSocket::readyRead, this, &Link::onClientData);
        connect(m_client, &QTcpSocket::disconnected, this, [this] { finish(m_upstream); });
        connect(m_upstream, &QTcpSocket::readyRead, this, &Link::onUpstreamData);
        connect(m_upstream, &QTcpSocket::disconnected, this, [this] { finish(m_client); });
        // An error that leaves the upstream unconnected, such as a refused connection, closes the
        // client as a disconnect would.
        connect(m_upstream, &QTcpSocket::errorOccurred, this, [this] {
            if (m_upstream->state() == QAbstractSocket::UnconnectedState)
                finish(m_client);
        });
        m_upstream->connectToHost(proxy.m_host, proxy.m_upstreamPort);
    }

    // Aborts both sockets at once, without flushing, and queues the link's deletion. Callers mark
    // the state Dead themselves.
    void reset() {
        m_client->abort();
        m_upstream->abort();
        deleteLater();
    }

    // A rule that stalled this link's request was removed.
    void release(int ruleId) {
        // Only the rule that stalled this link can release it. The held head is then forwarded and
        // any buffered client bytes are processed.
        if (m_stalledBy == ruleId) {
            m_stalledBy = 0;
            forwardHead();
            process();
        }
    }

private:
    enum class State { Head, Body, Raw, Dead };

    // Acts only once per link. Unlike reset, it flushes the other side and closes it gracefully.
    void finish(QTcpSocket* other) {
        if (m_state == State::Dead)
            return;
        m_state = State::Dead;
        other->flush();
        other->disconnectFromHost();
        deleteLater();
    }

    void onClientData() {
        m_in += m_client->readAll();
        process();
    }

    void onUpstreamData() { send(m_client, m_upstream->readAll()); }

    void send(QTcpSocket* to, QByteArray bytes) {
        if (bytes.isEmpty())
            return;
        if (m_slowMs <= 0) {
            to->write(bytes);
            return;
        }
        // m_slowMs is never cleared, so once a Slow rule matches, every later chunk in both
        // directions on this link is delayed. The timer is tied to the target socket, so a chunk
        // still pending when that socket is gone is dropped.
        QTimer::singleShot(m_slowMs, to, [to, bytes] { to->write(bytes); });
    }

    void process() {
        // Loops so one read can carry several pipelined requests. A stall stops the loop and
        // leaves the rest in m_in.
        while (m_stalledBy == 0 && !m_in.isEmpty()) {
            if (m_state == State::Raw) {
                send(m_upstream, std::exchange(m_in, {}));
                return;
            }
            if (m_state == State::Body) {
                // Takes at most what remains of the body. With 100 bytes left and 150 buffered,
                // 100 go now and the other 50 begin the next head.
                const qint64 n = std::min<qint64>(m_bodyLeft, m_in.size());
                QByteArray piece = m_in.left(n);
                m_in.remove(0, n);
                m_bodyLeft -= n;
                // For a Reset rule, m_resetAfter counts the body bytes still allowed through. With
                // 10 allowed, a 4-byte piece is sent and 6 remain. A following 8-byte piece then
                // sends only 6 bytes, flushes, and aborts both sockets.
                if (m_resetAfter >= 0) {
                    if (n >= m_resetAfter) {
                        send(m_upstream, piece.left(m_resetAfter));
                        m_upstream->flush();
                        reset();
                        m_state = State::Dead;
                        return;
                    }
                    m_resetAfter -= n;
                }
                // The body of a request answered locally is read and discarded.
                if (!m_answerLocally)
                    send(m_upstream, piece);
                if (m_bodyLeft == 0) {
                    endRequest();
                }
                continue;
            }
            // A dead link ignores any further bytes.
            if (m_state != State::Head)
                return;
            const qsizetype end = m_in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_head = m_in.left(end + 4);
            m_in.remove(0, end + 4);
            startRequest();
        }
    }

    void startRequest() {
        const qsizetype lineEnd = m_head.indexOf("\r\n");
        const QList<QByteArray> parts = m_head.left(lineEnd).split(' ');
        const QByteArray method = parts.value(0);
        QByteArray target = parts.value(1);
        m_bodyLeft = 0;
        bool upgrade = false;
        for (const QByteArray& line : m_head.split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            // Header names are matched case-insensitively. 15 is the length of content-length:
            // including the colon.
            if (lower.startsWith("content-length:"))
                m_bodyLeft = lower.mid(15).trimmed().toLongLong();
            if (lower.startsWith("upgrade:"))
                upgrade = true;
        }
        const Service service = serviceOf(target);
        // Every request is counted by service, even one a rule then refuses.
        ++m_proxy.m_counts[static_cast<int>(service)];
        // Per-request failure state is cleared here, but m_slowMs is not, so slowness stays on the
        // link.
        m_resetAfter = -1;
        m_answerLocally = false;
        m_state = m_bodyLeft > 0 ? State::Body : State::Head;
        // An Upgrade header puts the link into raw pass-through after this head, whatever the body
        // length.
        if (upgrade)
            m_state = State::Raw;
        const auto entry = m_proxy.match(service, method, target);
        if (entry) {
            const Rule& rule = entry->rule;
            switch (rule.fault) {
            // Drops both connections with no answer and without forwarding anything.
            case Fault::Refuse:
                m_state = State::Dead;
                m_client->abort();
                m_upstream->abort();
                deleteLater();
                return;
            case Fault::Reset:
                m_resetAfter = rule.resetAfterBytes;
                // With no body to cut, a Reset acts at once, before the head is sent. With a body,
                // the head is forwarded and the cut comes inside the body.
                if (m_bodyLeft == 0 && m_state != State::Raw) {
                    reset();
                    m_state = State::Dead;
                    return;
                }
                break;
            // The head is held, not forwarded, until removeRule releases this link. process stops
            // while m_stalledBy is set.
            case Fault::Stall:
                m_stalledBy = entry->id;
                return;
            case Fault::Slow:
                m_slowMs = rule.slowMs;
                break;
            case Fault::Answer: {
                m_answerLocally = true;
                m_answerStatus = rule.status;
                // With a body, the answer waits until the body has been read, and endRequest sends
                // it from process. Without a body, it is sent at once.
                if (m_state != State::Body)
                    endRequest();
                return;
            }
            case Fault::Rewrite:
                // Swaps every occurrence of rule.from for rule.to within the target, then puts the
                // result in place of the target's first occurrence in the head. For example,
                // /rest/v1/a with from v1 and to v2 becomes /rest/v2/a.
                m_head.replace(m_head.indexOf(target), target.size(),
                               QByteArray(target).replace(rule.from, rule.to));
                break;
            }
        }
        forwardHead();
    }

    void forwardHead() {
        if (m_answerLocally) {
            if (m_state == State::Head)
                endRequest();
            return;
        }
        send(m_upstream, m_head);
    }

    // Always returns the link to reading heads. Only a request marked for a local answer gets the
    // canned JSON reply with the rule's status.
    void endRequest() {
        m_state = State::Head;
        if (!m_answerLocally)
            return;
        m_answerLocally = false;
        const QByteArray body = "{\"code\":\"unavailable\",\"message\":\"Injected by the fault "
                                "proxy\",\"msg\":\"Injected by the fault proxy\"}";
        send(m_client, "HTTP/1.1 " + QByteArray::number(m_answerStatus) +
                           " Injected\r\nContent-Type: application/json\r\nContent-Length: " +
                           QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    LoopbackFaultProxy& m_proxy;
    QTcpSocket* m_client;
    QTcpSocket* m_upstream;
    QByteArray m_in;
    QByteArray m_head;
    State m_state = State::Head;
    qint64 m_bodyLeft = 0;
    // -1 means no reset is pending.
    qint64 m_resetAfter = -1;
    int m_slowMs = 0;
    // The id of the rule holding this link's request, or 0 when none is.
    int m_stalledBy = 0;
    bool m_answerLocally = false;
    int m_answerStatus = 503;
};

LoopbackFaultProxy::LoopbackFaultProxy(const QString& upstreamUrl, QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this)) {
    const QUrl upstream(upstreamUrl);
    m_host = upstream.host();
    // Without a port in the URL, port 80 is used.
    m_upstreamPort = static_cast<quint16>(upstream.port(80));
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackFaultProxy::onNewConnection);
    // Port 0 lets the system pick a free port. The proxy's URL is the upstream URL with only the
    // port changed. If listening fails, the URL stays empty.
    if (m_server->listen(QHostAddress::LocalHost, 0)) {
        m_port = m_server->serverPort();
        QUrl url = upstream;
        url.setPort(m_port);
        m_url = url.toString(QUrl::StripTrailingSlash);
    }
}

LoopbackFaultProxy::~LoopbackFaultProxy() = default;

bool LoopbackFaultProxy::isListening() const {
    return m_server->isListening();
}

LoopbackFaultProxy::Service LoopbackFaultProxy::serviceOf(const QByteArray& target) {
    if (target.startsWith("/auth/"))
        return Service::Auth;
    if (target.startsWith("/rest/"))
        return Service::Rest;
    if (target.startsWith("/realtime/"))
        return Service::Realtime;
    if (target.startsWith("/storage/"))
        return Service::Storage;
    return Service::Other;
}

void LoopbackFaultProxy::setDown(bool down) {
    if (down) {
        m_server->close();
        // Links are held through QPointer, so ones already deleted show as null and are skipped.
        for (const auto& link : std::as_const(m_links)) {
            if (link)
                link->reset();
        }
        m_links.clear();
    } else if (!m_server->isListening()) {
        // Listens again on the port first chosen, so the proxy's URL stays the same.
        m_server->listen(QHostAddress::LocalHost, m_port);
    }
}

int LoopbackFaultProxy::addRule(Rule rule) {
    const int id = m_nextRule++;
    m_rules.append({id, std::move(rule)});
    return id;
}

void LoopbackFaultProxy::removeRule(int id) {
    m_rules.removeIf([id](const Entry& entry) { return entry.id == id; });
    // Every live link is told, but only those stalled by this id resume.
    const QList<QPointer<Link>> links = m_links;
    for (const auto& link : links) {
        if (link)
            link->release(id);
    }
}

void LoopbackFaultProxy::clearRules() {
    // Works on a copy, since removeRule edits m_rules.
    const QList<Entry> rules = m_rules;
    for (const Entry& entry : rules)
        removeRule(entry.id);
}

std::optional<LoopbackFaultProxy::Entry>
LoopbackFaultProxy::match(Service service, const QByteArray& method, const QByteArray& target) {
    // Rules are tried in the order added, and the first that fits wins. An unset service, empty
    // method or empty targetContains matches anything. times counts remaining uses: a negative
    // value is unlimited, and 0 means used up.
    for (Entry& entry : m_rules) {
        Rule& rule = entry.rule;
        if ((rule.service && *rule.service != service) ||
            (!rule.method.isEmpty() && rule.method != method) ||
            (!rule.targetContains.isEmpty() && !target.contains(rule.targetContains)) ||
            rule.times == 0) {
            continue;
        }
        if (rule.times > 0)
            --rule.times;
        ++m_hits[entry.id];
        // Returns a copy, so the link acts on the rule as it stood when matched.
        return entry;
    }
    return std::nullopt;
}

void LoopbackFaultProxy::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Pointers to links already deleted are pruned on each connection, so the list does not
        // keep growing.
        m_links.removeAll(nullptr);
        m_links.append(new Link(*this, socket));
    }
}

} // namespace quillet::testing

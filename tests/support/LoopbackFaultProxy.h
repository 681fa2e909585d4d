#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace quillet::testing {

// A proxy on loopback between the program and the local stack that breaks the network the way
// laptops see it: the whole service away (connections refused, open ones reset), or one request
// kind at a time (auth, REST, realtime or storage) refused, reset part way, stalled, slowed,
// answered with a status of its choosing or sent with its target rewritten. It reads HTTP/1.1
// request heads to tell requests apart; a WebSocket upgrade is passed through as it is.
class LoopbackFaultProxy final : public QObject {
    Q_OBJECT
public:
    enum class Service { Auth, Rest, Realtime, Storage, Other };
    enum class Fault {
        Refuse, // the connection is closed without an answer
        Reset,  // `resetAfterBytes` of the request go through, then both sides are reset
        Stall,  // the request waits until the rule is removed
        Slow,   // every piece either way waits `slowMs` first
        Answer, // answered here with `status` and a JSON error body; the stack never sees it
        Rewrite // the target's `from` becomes `to`
    };
    struct Rule {
        std::optional<Service> service; // every service when empty
        QByteArray method;              // every method when empty
        QByteArray targetContains;      // every target when empty
        Fault fault = Fault::Stall;
        int times = -1; // requests it applies to; -1 until removed
        int status = 503;
        qint64 resetAfterBytes = 0;
        int slowMs = 0;
        QByteArray from;
        QByteArray to;
    };

    explicit LoopbackFaultProxy(const QString& upstreamUrl, QObject* parent = nullptr);
    ~LoopbackFaultProxy() override;

    bool isListening() const;
    // The stack's URL with the proxy's port.
    const QString& url() const { return m_url; }

    // Away: new connections are refused and open ones reset. Back: listening on the same port.
    void setDown(bool down);
    int addRule(Rule rule);
    // Removes a rule; requests it stalled go on.
    void removeRule(int id);
    void clearRules();
    // Requests a rule took so far.
    int hits(int id) const { return m_hits.value(id); }
    // Requests seen so far for a service (counted before any rule applies).
    int requests(Service service) const { return m_counts[static_cast<int>(service)]; }
    static Service serviceOf(const QByteArray& target);

private:
    class Link;
    friend class Link;
    struct Entry {
        int id;
        Rule rule;
    };
    void onNewConnection();
    // The rule that takes a request; counts it down.
    std::optional<Entry> match(Service service, const QByteArray& method, const QByteArray& target);
    void releaseStalled();

    QTcpServer* m_server;
    QString m_host;
    quint16 m_upstreamPort = 0;
    quint16 m_port = 0;
    QString m_url;
    QList<Entry> m_rules;
    QHash<int, int> m_hits;
    int m_nextRule = 1;
    QList<QPointer<Link>> m_links;
    std::array<int, 5> m_counts{};
};

} // namespace quillet::testing

#pragma once

#include "Jwt.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace localbase {

class PgConnection;
struct PgResult;

// Realtime's Phoenix channels (vsn 1.0.0 objects and 2.0.0 arrays): heartbeats, joins with
// postgres_changes bindings, access-token updates, leaves; and the changes of the published
// tables, read from a wal2json slot and delivered only to subscribers whose role may read the row.
class RealtimeHub final : public QObject {
    Q_OBJECT
public:
    RealtimeHub(PgConnection& db, const Jwt& jwt, QObject* parent = nullptr);
    ~RealtimeHub() override;

    // Takes over an upgraded connection; `apiKey` is the token of the socket URL.
    void accept(std::unique_ptr<QWebSocket> socket, const QByteArray& apiKey, bool arrays);
    // Drops every socket, as a project that goes down does.
    void closeAll();

private:
    struct Binding {
        qint64 id = 0;
        std::string event;
        std::string schema;
        std::string table;
        std::string filterColumn;
        std::string filterOp;
        std::string filterValue;
    };
    struct Channel {
        std::string topic;
        std::string joinRef;
        QByteArray role;
        QByteArray claims;
        QByteArray sub;
        std::vector<Binding> bindings;
    };
    struct Client {
        std::unique_ptr<QWebSocket> socket;
        QByteArray apiKey;
        bool arrays = false;
        std::vector<Channel> channels;
    };

    void onMessage(Client* client, const QString& text);
    void handleMessage(Client* client, const QString& text);
    void join(Client& client, const std::string& topic, const std::string& ref,
              const nlohmann::json& payload);
    void send(Client& client, const nlohmann::json& joinRef, const nlohmann::json& ref,
              const std::string& topic, const std::string& event, const nlohmann::json& payload);
    bool claimsFor(const QByteArray& token, Channel& channel, std::string& error) const;
    // The first binding whose filter column the channel's role may not read, described as the
    // service describes it.
    std::optional<std::string> refusedBinding(const Channel& channel);
    struct TableFacts {
        bool published = false;
        nlohmann::json columns = nlohmann::json::array();
    };
    void poll();
    void prefetchVisibleRows(const std::vector<nlohmann::json>& changes);
    TableFacts& factsFor(const std::string& table);
    void deliver(const nlohmann::json& change);
    std::optional<nlohmann::json> visibleRow(const Channel& channel, const std::string& table,
                                             const nlohmann::json& key);
    // Runs one query as the channel's user would see it (role and claims of its login).
    PgResult queryAs(const Channel& channel, const QByteArray& sql,
                     const QList<std::optional<QByteArray>>& params);

    PgConnection& m_db;
    const Jwt& m_jwt;
    QList<Client*> m_clients;
    QTimer m_poll;
    std::map<std::string, TableFacts> m_tableFacts;
    // Rows each channel may see, by key text, read once per poll.
    std::map<std::pair<const Channel*, std::string>, std::map<std::string, nlohmann::json>>
        m_visible;
    bool m_slotReady = false;
};

} // namespace localbase

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <vector>

namespace quillet {

class SupabaseRealtimeClient;

// One Phoenix channel of the realtime socket with its postgres_changes bindings. Joined when
// subscribed and again after every reconnect; dropping it leaves the channel.
class SupabaseRealtimeChannel final : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Errored };

    ~SupabaseRealtimeChannel() override;

    const QString& topic() const { return m_topic; }
    State state() const { return m_state; }
    void subscribe();

Q_SIGNALS:
    // Every successful join: the first and each one after a reconnect or rejoin.
    void subscribed();
    // A change event ("data" of postgres_changes) matching one of the bindings.
    void changed(const nlohmann::json& data);
    // A refused join or an error reported by the server for this channel; it keeps retrying.
    void channelError(const QString& message);

private:
    friend class SupabaseRealtimeClient;
    SupabaseRealtimeChannel(SupabaseRealtimeClient& client, QString topic, nlohmann::json bindings);

    SupabaseRealtimeClient* m_client;
    QString m_topic;
    nlohmann::json m_bindings;
    std::vector<qint64> m_bindingIds;
    QString m_joinRef;
    State m_state = State::Closed;
    bool m_wanted = false;
    int m_rejoinAttempt = 0;
    QTimer m_joinTimer;
    QTimer m_rejoinTimer;
};

} // namespace quillet

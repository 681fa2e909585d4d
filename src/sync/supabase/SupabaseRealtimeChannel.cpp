/*
 * A channel's retries run on two single-shot timers: a join that gets no answer before the join
 * timer runs out marks it errored and asks the client for a rejoin, and the rejoin timer joins
 * again only while the channel is still wanted.
 */
#include "sync/supabase/SupabaseRealtimeChannel.h"

#include "sync/supabase/SupabaseRealtimeClient.h"

namespace quillet {

SupabaseRealtimeChannel::SupabaseRealtimeChannel(SupabaseRealtimeClient& client, QString topic,
                                                 nlohmann::json bindings)
    : m_client(&client)
    , m_topic(std::move(topic))
    , m_bindings(std::move(bindings)) {
    m_joinTimer.setSingleShot(true);
    m_rejoinTimer.setSingleShot(true);
    connect(&m_joinTimer, &QTimer::timeout, this, [this] {
        // No answer to the join: try again as after a refusal.
        m_state = State::Errored;
        if (m_client)
            m_client->scheduleRejoin(*this);
    });
    connect(&m_rejoinTimer, &QTimer::timeout, this, [this] {
        if (m_client && m_wanted)
            m_client->join(*this);
    });
}

SupabaseRealtimeChannel::~SupabaseRealtimeChannel() {
    // m_client is nulled by the client's destructor, so a channel that outlives its client sends
    // no leave.
    if (m_client)
        m_client->leave(*this);
}

void SupabaseRealtimeChannel::subscribe() {
    // Subscribing twice does nothing, and neither does subscribing after the client is gone.
    if (m_wanted || !m_client)
        return;
    m_wanted = true;
    m_client->join(*this);
}

} // namespace quillet

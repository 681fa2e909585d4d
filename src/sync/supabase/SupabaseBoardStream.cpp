/*
 * Follows the user's boards rows. Each time the realtime channel joins, the full list is read
 * through the loader, and each INSERT or UPDATE event then delivers its one row. Reads never
 * overlap: a call made during a read only marks that another read is wanted, and that read starts
 * when the current one ends. A failed read emits failed and arms a single-shot retry whose delay
 * grows with the attempt count, which a good read resets to zero.
 */
#include "sync/supabase/SupabaseBoardStream.h"

#include "core/QuilletError.h"
#include "sync/supabase/SupabaseRealtimeChannel.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseRowsRead.h"

#include <QPointer>

#include <utility>

namespace quillet {

SupabaseBoardStream::SupabaseBoardStream(std::unique_ptr<SupabaseRealtimeChannel> channel,
                                         Loader loader)
    : m_channel(std::move(channel))
    , m_loader(std::move(loader)) {
    // Single-shot, so each failed read arms exactly one retry; a read that starts for any other
    // reason stops it.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { load(); });
    connect(m_channel.get(), &SupabaseRealtimeChannel::subscribed, this, [this] { load(); });
    connect(m_channel.get(), &SupabaseRealtimeChannel::changed, this,
            &SupabaseBoardStream::onChanged);
    connect(m_channel.get(), &SupabaseRealtimeChannel::channelError, this,
            [this](const QString& message) { Q_EMIT failed(message, QString()); });
    // The channel is already connected here, so its first subscribed signal starts the first read.
    m_channel->subscribe();
}

SupabaseBoardStream::~SupabaseBoardStream() = default;

nlohmann::json SupabaseBoardStream::bindings(const QString& userId) {
    return nlohmann::json::array({{{"event", "*"},
                                   {"schema", "public"},
                                   {"table", "boards"},
                                   {"filter", "user_id=eq." + userId.toStdString()}}});
}

QCoro::Task<> SupabaseBoardStream::load() {
    if (m_loading) {
        m_reloadWanted = true;
        co_return;
    }
    m_loading = true;
    m_retry.stop();
    // The stream may be destroyed while the read is suspended; after that, no member may be
    // touched.
    QPointer<SupabaseBoardStream> self(this);
    auto read =
        co_await SupabaseRowsRead<SyncBoardRecord>::from(m_loader, supabaseRows::boardFromRow);
    if (!self)
        co_return;
    m_loading = false;
    if (!read.error.isEmpty()) {
        // The attempt number is passed and then raised, so the first failure uses delay 0, the
        // next delay 1, and so on.
        m_retry.start(SupabaseRowsRead<SyncBoardRecord>::retryDelayMs(m_retryAttempt++));
        Q_EMIT failed(read.error, read.code);
        co_return;
    }
    m_retryAttempt = 0;
    Q_EMIT this->boards(read.records);
    // exchange both reads and clears the flag; the follow-up load is started without being
    // awaited.
    if (std::exchange(m_reloadWanted, false))
        load();
}

void SupabaseBoardStream::onChanged(const nlohmann::json& data) {
    // Non-object data and events other than INSERT or UPDATE, such as DELETE, are dropped
    // silently.
    const auto type = data.is_object() ? data.find("type") : data.end();
    if (type == data.end() || !type->is_string() || (*type != "INSERT" && *type != "UPDATE"))
        return;
    try {
        // A missing "record" is parsed as an empty object; any QuilletError from parsing becomes a
        // failed signal instead of a delivery.
        Q_EMIT boards({supabaseRows::boardFromRow(data.value("record", nlohmann::json::object()))});
    } catch (const QuilletError&) {
        Q_EMIT failed(QStringLiteral("A synced board could not be read"), QString());
    }
}

} // namespace quillet

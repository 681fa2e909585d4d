#include "sync/supabase/SupabaseClipStream.h"

#include "core/QuilletError.h"
#include "sync/supabase/SupabaseRealtimeChannel.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseRowsRead.h"

#include <QPointer>

#include <algorithm>

namespace quillet {
namespace {

constexpr int kFirstLoadFallbackMs = 10'000;
// Changes arriving closer together than this are delivered together.
constexpr int kBurstMs = 5;

// Newest update first; equal times by id, so that every delivery has one order.
bool comesBefore(const SyncRecord& a, const SyncRecord& b) {
    if (a.updatedAt.microsecondsSinceEpoch() != b.updatedAt.microsecondsSinceEpoch())
        return a.updatedAt.microsecondsSinceEpoch() > b.updatedAt.microsecondsSinceEpoch();
    return a.id < b.id;
}

} // namespace

SupabaseClipStream::SupabaseClipStream(std::unique_ptr<SupabaseRealtimeChannel> channel,
                                       Loader loader)
    : m_channel(std::move(channel))
    , m_loader(std::move(loader)) {
    m_publishTimer.setSingleShot(true);
    m_publishTimer.setInterval(kBurstMs);
    connect(&m_publishTimer, &QTimer::timeout, this, &SupabaseClipStream::publish);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { load(); });
    connect(m_channel.get(), &SupabaseRealtimeChannel::subscribed, this,
            &SupabaseClipStream::onSubscribed);
    connect(m_channel.get(), &SupabaseRealtimeChannel::changed, this,
            &SupabaseClipStream::onChanged);
    connect(m_channel.get(), &SupabaseRealtimeChannel::channelError, this,
            [this](const QString& message) { Q_EMIT failed(message, QString()); });
    // The first read waits for the subscription, so that no change falls between the two; a
    // socket that does not come up in time only delays following changes, not the first list.
    m_firstLoadFallback.setSingleShot(true);
    connect(&m_firstLoadFallback, &QTimer::timeout, this, [this] {
        if (!m_loaded)
            load();
    });
    m_firstLoadFallback.start(kFirstLoadFallbackMs);
    m_channel->subscribe();
}

SupabaseClipStream::~SupabaseClipStream() = default;

nlohmann::json SupabaseClipStream::bindings(const QString& userId) {
    return nlohmann::json::array({{{"event", "*"},
                                   {"schema", "public"},
                                   {"table", "clips"},
                                   {"filter", "user_id=eq." + userId.toStdString()}},
                                  {{"event", "DELETE"}, {"schema", "public"}, {"table", "clips"}}});
}

void SupabaseClipStream::onSubscribed() {
    // The first join starts the first read; a later one may follow missed changes.
    m_firstLoadFallback.stop();
    load();
}

QCoro::Task<> SupabaseClipStream::load() {
    if (m_loading) {
        m_reloadWanted = true;
        co_return;
    }
    m_loading = true;
    m_retry.stop();
    QPointer<SupabaseClipStream> self(this);
    auto read = co_await SupabaseRowsRead<SyncRecord>::from(m_loader, supabaseRows::recordFromRow);
    if (!self)
        co_return;
    m_loading = false;
    if (!read.error.isEmpty()) {
        // Read again after a wait, the first read as any later one: the watch goes on.
        m_buffered.clear();
        m_retry.start(SupabaseRowsRead<SyncRecord>::retryDelayMs(m_retryAttempt++));
        Q_EMIT failed(read.error, read.code);
        co_return;
    }
    m_retryAttempt = 0;
    m_records = std::move(read.records);
    std::stable_sort(m_records.begin(), m_records.end(), comesBefore);
    m_updatedById.clear();
    m_updatedById.reserve(m_records.size());
    for (const SyncRecord& record : std::as_const(m_records))
        m_updatedById.insert(record.id, record.updatedAt);
    m_loaded = true;
    m_publishTimer.stop();
    bool readable = true;
    for (const auto& event : std::exchange(m_buffered, {}))
        readable = apply(event, true) != Outcome::Unreadable && readable;
    publish();
    if (!readable)
        Q_EMIT failed(QStringLiteral("A synced record could not be read"), QString());
    if (m_reloadWanted) {
        m_reloadWanted = false;
        load();
    }
}

void SupabaseClipStream::onChanged(const nlohmann::json& data) {
    if (m_loading) {
        m_buffered.push_back(data);
        return;
    }
    if (!m_loaded)
        return;
    switch (apply(data, false)) {
    case Outcome::Changed:
        publishSoon();
        break;
    case Outcome::Unchanged:
        // A deletion of a row not in the list (another user's, or already gone).
        break;
    case Outcome::Unreadable:
        Q_EMIT failed(QStringLiteral("A synced record could not be read"), QString());
        break;
    }
}

SupabaseClipStream::Outcome SupabaseClipStream::apply(const nlohmann::json& data, bool keepNewer) {
    const std::string type = data.contains("type") && data["type"].is_string()
                                 ? data["type"].get<std::string>()
                                 : std::string();
    // The list is ordered by (update time, id) and the update time of every id is known, so a
    // row is found by binary search rather than a scan of the whole list.
    const auto indexOf = [this](const QString& id) -> qsizetype {
        const auto known = m_updatedById.constFind(id);
        if (known == m_updatedById.cend())
            return -1;
        SyncRecord probe;
        probe.id = id;
        probe.updatedAt = *known;
        const auto at = std::lower_bound(m_records.cbegin(), m_records.cend(), probe, comesBefore);
        return at != m_records.cend() && at->id == id ? at - m_records.cbegin() : -1;
    };
    if (type == "DELETE") {
        const auto old = data.find("old_record");
        if (old == data.end() || !old->is_object() || !old->contains("id") ||
            !(*old)["id"].is_string()) {
            return Outcome::Unchanged;
        }
        const QString id = QString::fromStdString((*old)["id"].get<std::string>());
        const qsizetype at = indexOf(id);
        if (at < 0)
            return Outcome::Unchanged;
        m_records.removeAt(at);
        m_updatedById.remove(id);
        return Outcome::Changed;
    }
    if (type != "INSERT" && type != "UPDATE")
        return Outcome::Unchanged;
    SyncRecord record;
    try {
        record = supabaseRows::recordFromRow(data.value("record", nlohmann::json::object()));
    } catch (const QuilletError&) {
        return Outcome::Unreadable;
    }
    if (const qsizetype at = indexOf(record.id); at >= 0) {
        if (keepNewer && record.updatedAt.isBefore(m_records[at].updatedAt))
            return Outcome::Unchanged;
        m_records.removeAt(at);
    }
    m_updatedById.insert(record.id, record.updatedAt);
    const auto position = std::lower_bound(m_records.begin(), m_records.end(), record, comesBefore);
    m_records.insert(position, std::move(record));
    return Outcome::Changed;
}

void SupabaseClipStream::publish() {
    Q_EMIT records(m_records);
}

void SupabaseClipStream::publishSoon() {
    // A burst of changes (another device pushing its history) becomes one delivery of the list
    // as it stands after the burst: each delivery is the whole list, so none is lost.
    if (!m_publishTimer.isActive())
        m_publishTimer.start();
}

} // namespace quillet

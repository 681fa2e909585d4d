#pragma once

#include "models/SyncRecord.h"
#include "sync/ClipWatch.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace quillet {

class SupabaseRealtimeChannel;

// A live, ordered list of the user's `clips` rows: read once the realtime channel is joined, then
// kept up to date from its change events (not read again per change), and read again after every
// re-join so that changes made while the socket was down arrive too. Every delivery is the whole
// list, newest update first. A row that cannot be read turns its delivery into a failure.
class SupabaseClipStream final : public ClipWatch {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<nlohmann::json>()>;

    SupabaseClipStream(std::unique_ptr<SupabaseRealtimeChannel> channel, Loader loader);
    ~SupabaseClipStream() override;

    // The filter bindings for the user's rows: every change of the user's rows, and deletions
    // (which the service reports by key only, without the user column).
    static nlohmann::json bindings(const QString& userId);

private:
    QCoro::Task<> load();
    void onSubscribed();
    void onChanged(const nlohmann::json& data);
    enum class Outcome { Changed, Unchanged, Unreadable };
    // `keepNewer`: an event older than the row already held is skipped (events held back
    // during a read, which may already be in what was read).
    Outcome apply(const nlohmann::json& data, bool keepNewer);
    void publish();
    void publishSoon();

    std::unique_ptr<SupabaseRealtimeChannel> m_channel;
    Loader m_loader;
    QList<SyncRecord> m_records;
    QHash<QString, DateTime> m_updatedById;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_reloadWanted = false;
    std::vector<nlohmann::json> m_buffered;
    QTimer m_retry;
    QTimer m_firstLoadFallback;
    QTimer m_publishTimer;
    int m_retryAttempt = 0;
};

} // namespace quillet

#pragma once

#include "sync/BoardWatch.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace quillet {

class SupabaseRealtimeChannel;

// The user's `boards` rows: all of them read once the realtime channel is joined (and again after
// every re-join, so that changes made while the socket was down arrive too), then each row its
// change events carry. Boards are never deleted, only made tombstones, so inserts and updates
// are all there is to follow. A row that cannot be read turns its delivery into a failure.
class SupabaseBoardStream final : public BoardWatch {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<nlohmann::json>()>;

    SupabaseBoardStream(std::unique_ptr<SupabaseRealtimeChannel> channel, Loader loader);
    ~SupabaseBoardStream() override;

    static nlohmann::json bindings(const QString& userId);

private:
    QCoro::Task<> load();
    void onChanged(const nlohmann::json& data);

    std::unique_ptr<SupabaseRealtimeChannel> m_channel;
    Loader m_loader;
    bool m_loading = false;
    bool m_reloadWanted = false;
    QTimer m_retry;
    int m_retryAttempt = 0;
};

} // namespace quillet

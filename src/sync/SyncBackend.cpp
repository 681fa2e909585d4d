#include "sync/SyncBackend.h"

namespace quillet {

QCoro::Task<> SyncBackend::upsertClips(QString userId, QList<SyncRecord> records) {
    for (const SyncRecord& record : records) {
        auto upsert = upsertClip(userId, record);
        co_await upsert;
    }
}

} // namespace quillet

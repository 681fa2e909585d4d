// A page of rows as the REST service answers a select, read as the sync backend reads it: every
// row as a clip record and as a device. A readable record writes back as a row that reads to
// itself; a readable device's row reads back to the same device.
#include "core/QuilletError.h"
#include "models/SyncDevice.h"
#include "sync/supabase/SupabaseRows.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    nlohmann::json page;
    try {
        page = supabaseRows::rowPage(
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const QuilletError&) {
        return 0;
    }
    const QString userId = QStringLiteral("00000000-0000-4000-8000-000000000001");
    for (const auto& row : page) {
        try {
            const SyncRecord record = supabaseRows::recordFromRow(row);
            const nlohmann::json written(supabaseRows::clipRow(userId, record));
            if (!(supabaseRows::recordFromRow(written) == record))
                std::abort();
        } catch (const QuilletError&) {
        }
        try {
            const SyncDevice device = SyncDevice::fromRow(nlohmann::ordered_json(row));
            const SyncDevice again = SyncDevice::fromRow(supabaseRows::deviceRow(
                userId, device.deviceId, device.platform, device.appVersion, device.lastSeenAt));
            SyncDevice expected = device;
            expected.lastSeenAt = device.lastSeenAt.toUtc();
            if (!(again == expected))
                std::abort();
        } catch (const QuilletError&) {
        }
    }
    return 0;
}

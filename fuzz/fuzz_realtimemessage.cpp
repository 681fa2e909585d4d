// A frame of the realtime socket, read as the client reads it: the envelope, then every part an
// event may carry. No reader may throw; a readable change's record goes through the row reader
// as the clip stream sends it.
#include "core/QuilletError.h"
#include "sync/supabase/SupabaseRealtimeMessage.h"
#include "sync/supabase/SupabaseRows.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto message = SupabaseRealtimeMessage::parse(text);
    if (!message)
        return 0;
    if (!message->payload().is_object())
        std::abort();
    message->joinReply();
    message->systemError();
    message->closesChannel();
    if (const auto change = message->change()) {
        if (!change->data || !change->data->is_object())
            std::abort();
        if (const auto record = change->data->find("record"); record != change->data->end()) {
            try {
                supabaseRows::recordFromRow(*record);
            } catch (const QuilletError&) {
            }
        }
    }
    return 0;
}

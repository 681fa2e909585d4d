// tryDecode promises never to throw, whatever the text; a valid result must survive a round trip.
#include "models/SyncQrPayload.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto payload = quillet::SyncQrPayload::tryDecode(text);
    if (payload) {
        if (!payload->isValid())
            std::abort();
        const auto again = quillet::SyncQrPayload::tryDecode(payload->encode());
        if (!again || again->url != payload->url.trimmed() ||
            again->anonKey != payload->anonKey.trimmed())
            std::abort();
    }
    return 0;
}

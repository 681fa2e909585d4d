// The payload reader on any JSON: a format error or a payload that writes back to itself.
#include "core/QuilletError.h"
#include "models/SyncClipPayload.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    const auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    try {
        const SyncClipPayload payload = SyncClipPayload::fromJson(json);
        if (!(SyncClipPayload::fromJson(nlohmann::ordered_json::parse(payload.toJsonText())) ==
              payload))
            std::abort();
    } catch (const QuilletError&) {
    }
    return 0;
}

// A refusal's body as each service may send it: the error text is read out of it for auth, REST
// and storage, and the storage status from the body. The text always names the service and the
// status, and carries the error's code.
#include "sync/supabase/SupabaseServiceError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    SupabaseResponse response;
    response.status = 400;
    response.reason = "Bad Request";
    response.body = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    supabaseStorageStatus(response);
    for (const auto service :
         {SupabaseService::Auth, SupabaseService::Rest, SupabaseService::Storage}) {
        const QuilletError error = supabaseServiceError(service, response);
        if (error.kind() != QuilletError::Kind::Service || error.message().isEmpty() ||
            !error.message().contains(QLatin1String(": HTTP ")) ||
            !error.message().contains(error.code()))
            std::abort();
        bool thrown = false;
        try {
            throwUnlessOk(service, response);
        } catch (const QuilletError&) {
            thrown = true;
        }
        if (!thrown)
            std::abort();
    }
    return 0;
}

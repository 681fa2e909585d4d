// The auth service's session answer, read with and without this machine's clock (the second is
// how a kept session is read back). A readable session is kept and read back to itself.
#include "sync/supabase/SupabaseLoginSession.h"

#include <cstdlib>

namespace {

bool same(const quillet::SupabaseLoginSession& a, const quillet::SupabaseLoginSession& b) {
    return a.accessToken == b.accessToken && a.refreshToken == b.refreshToken &&
           a.expiresAt == b.expiresAt && a.user == b.user;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    const QByteArray json =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr qint64 kNow = 1'760'000'000;
    for (const qint64 now : {kNow, qint64(0)}) {
        const auto session = SupabaseLoginSession::fromServiceJson(json, now);
        if (!session)
            continue;
        if (session->accessToken.isEmpty() || session->refreshToken.isEmpty() ||
            session->user.id.isEmpty())
            std::abort();
        const auto kept = SupabaseLoginSession::fromStoredText(session->toStoredText());
        if (!kept || !same(*kept, *session))
            std::abort();
    }
    return 0;
}

/*
 * Turns failed Supabase HTTP responses into QuilletError values. supabaseServiceError first checks
 * the two platform statuses. It then reads a code and message from the JSON body in each service's
 * key order and builds "message (service: HTTP status reason, code)". throwUnlessOk throws that
 * error for a non-ok response. The storage service's real status is read from its body, both by
 * supabaseStorageStatus and in the Storage branch. Bodies are parsed with exceptions off, so a
 * non-JSON body simply yields no code or message.
 */
#include "sync/supabase/SupabaseServiceError.h"

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

QString serviceName(SupabaseService service) {
    switch (service) {
    case SupabaseService::Auth:
        return QStringLiteral("auth");
    case SupabaseService::Rest:
        return QStringLiteral("PostgREST");
    case SupabaseService::Storage:
        return QStringLiteral("storage");
    }
    // Reached only for a value outside the enum, and gives an empty name.
    return {};
}

QString textOf(const nlohmann::json& body, std::initializer_list<const char*> keys) {
    // Keys are tried in order, and the first holding non-empty text or an integer wins; an empty
    // "msg" falls through to "message".
    for (const char* key : keys) {
        const auto it = body.find(key);
        if (it == body.end())
            continue;
        if (it->is_string() && !it->get_ref<const std::string&>().empty())
            return QString::fromStdString(it->get<std::string>());
        if (it->is_number_integer())
            return QString::number(it->get<long long>());
    }
    return {};
}

// The status the storage service means: the classic API answers 400 and puts the real one in
// the body.
int storageStatusOf(const nlohmann::json& body, int status) {
    if (!body.is_object())
        return status;
    bool numeric = false;
    // toInt sets numeric only for integer text. With status 400, a statusCode of "404" gives 404,
    // while "0" or a missing key keeps 400.
    const int inner = textOf(body, {"statusCode"}).toInt(&numeric);
    return numeric && inner > 0 ? inner : status;
}

nlohmann::json parsedBody(const SupabaseResponse& response) {
    return nlohmann::json::parse(response.body.constData(),
                                 response.body.constData() + response.body.size(), nullptr, false);
}

} // namespace

int supabaseStorageStatus(const SupabaseResponse& response) {
    return storageStatusOf(parsedBody(response), response.status);
}

QuilletError supabaseServiceError(SupabaseService service, const SupabaseResponse& response) {
    // The platform's own answers about the project, whatever service was asked.
    if (response.status == kProjectPausedStatus) {
        return QuilletError(QuilletError::Kind::Service,
                            QStringLiteral("The Supabase project is paused (HTTP 540)"),
                            QString::fromLatin1(kProjectPausedCode));
    }
    if (response.status == kProjectRestrictedStatus) {
        return QuilletError(QuilletError::Kind::Service,
                            QStringLiteral("The Supabase project is restricted (HTTP 402)"),
                            QString::fromLatin1(kProjectRestrictedCode));
    }
    int status = response.status;
    QString code;
    QString message;
    const nlohmann::json body = parsedBody(response);
    if (body.is_object()) {
        switch (service) {
        case SupabaseService::Auth:
            // Auth's "error" can serve as both code and message when nothing more specific is
            // present.
            code = textOf(body, {"error_code", "code", "error"});
            message = textOf(body, {"msg", "message", "error_description", "error"});
            break;
        case SupabaseService::Rest:
            code = textOf(body, {"code"});
            message = textOf(body, {"message", "details", "hint"});
            break;
        case SupabaseService::Storage:
            // status may change here; the reason-phrase check below then sees a different status.
            status = storageStatusOf(body, status);
            code = textOf(body, {"code", "error"});
            message = textOf(body, {"message", "error"});
            break;
        }
    }
    // A code that is only the HTTP status again says nothing new.
    if (code == QString::number(status))
        code.clear();
    if (message.isEmpty())
        message = QStringLiteral("The request was refused");
    QString detail = QStringLiteral("%1: HTTP %2").arg(serviceName(service)).arg(status);
    // The reason phrase belongs to the outer HTTP status, so it is added only when the status was
    // not replaced from the body.
    if (!response.reason.isEmpty() && status == response.status)
        detail += QLatin1Char(' ') + QString::fromLatin1(response.reason);
    if (!code.isEmpty())
        detail += QStringLiteral(", ") + code;
    // The server's message is cut to 500 characters before the detail is appended.
    return QuilletError(QuilletError::Kind::Service,
                        QStringLiteral("%1 (%2)").arg(message.left(500), detail), code);
}

void throwUnlessOk(SupabaseService service, const SupabaseResponse& response) {
    if (!response.ok())
        throw supabaseServiceError(service, response);
}

QuilletError supabaseMalformedAnswer(SupabaseService service, const QString& what) {
    // A Format error with the fixed code "malformed_answer", unlike the Service errors built
    // above.
    return QuilletError(QuilletError::Kind::Format,
                        QStringLiteral("The %1 service sent an answer that cannot be read: %2")
                            .arg(serviceName(service), what),
                        QStringLiteral("malformed_answer"));
}

} // namespace quillet

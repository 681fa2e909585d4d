#include "sync/supabase/SupabaseRestClient.h"

#include "sync/supabase/SupabaseHttp.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseServiceError.h"

namespace quillet {
namespace {

QString tablePath(const QString& table) {
    return QStringLiteral("/rest/v1/") + table;
}

} // namespace

QString postgrestFilter(const char* op, const QString& value) {
    // A "+" in a query decodes to a space; PostgREST needs it encoded (time offsets have one).
    QString encoded = value;
    encoded.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return QLatin1String(op) + QLatin1Char('.') + encoded;
}

SupabaseRestClient::SupabaseRestClient(SupabaseHttp& http, std::function<QByteArray()> bearer)
    : m_http(http)
    , m_bearer(std::move(bearer)) {
}

SupabaseRequest SupabaseRestClient::pageRequest(const QString& table, const QUrlQuery& filters,
                                                qint64 offset) const {
    SupabaseRequest request;
    request.path = tablePath(table);
    request.query = filters;
    request.query.addQueryItem(QStringLiteral("select"), QStringLiteral("*"));
    request.query.addQueryItem(QStringLiteral("limit"), QString::number(kPageRows));
    if (offset > 0)
        request.query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    request.headers = {{"Accept-Profile", "public"}, {"Accept", "application/json"}};
    request.bearer = m_bearer();
    return request;
}

QCoro::Task<nlohmann::json> SupabaseRestClient::select(QString table, QUrlQuery filters) {
    nlohmann::json rows = nlohmann::json::array();
    // The next page is asked for while this one is read, so the two overlap.
    // A project may cap its answers below the page size, so only an empty page ends the list.
    auto next = m_http.send(pageRequest(table, filters, 0));
    for (qint64 offset = 0;;) {
        const SupabaseResponse response = co_await next;
        throwUnlessOk(SupabaseService::Rest, response);
        if (response.body.trimmed() == "[]")
            break;
        nlohmann::json page = supabaseRows::rowPage(response.body);
        if (page.empty())
            break;
        offset += static_cast<qint64>(page.size());
        next = m_http.send(pageRequest(table, filters, offset));
        if (rows.empty()) {
            rows = std::move(page);
        } else {
            for (auto& row : page)
                rows.push_back(std::move(row));
        }
    }
    co_return rows;
}

QCoro::Task<> SupabaseRestClient::upsert(QString table, QByteArray json, QString onConflict,
                                         QString columns) {
    SupabaseRequest request;
    request.method = "POST";
    request.path = tablePath(table);
    if (!onConflict.isEmpty())
        request.query.addQueryItem(QStringLiteral("on_conflict"), onConflict);
    if (!columns.isEmpty())
        request.query.addQueryItem(QStringLiteral("columns"), columns);
    request.headers = {{"Content-Profile", "public"},
                       {"Content-Type", "application/json"},
                       {"Prefer", "resolution=merge-duplicates,return=minimal"}};
    request.body = std::move(json);
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Rest, response);
}

QCoro::Task<> SupabaseRestClient::remove(QString table, QUrlQuery filters) {
    SupabaseRequest request;
    request.method = "DELETE";
    request.path = tablePath(table);
    request.query = std::move(filters);
    request.headers = {{"Content-Profile", "public"}, {"Prefer", "return=minimal"}};
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Rest, response);
}

QCoro::Task<nlohmann::json> SupabaseRestClient::selectFirst(QString table, QUrlQuery filters,
                                                            int limit) {
    SupabaseRequest request = pageRequest(table, filters, 0);
    request.query.removeAllQueryItems(QStringLiteral("limit"));
    request.query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    // The filters' own column list, when they name one, instead of every column.
    if (filters.hasQueryItem(QStringLiteral("select"))) {
        request.query.removeAllQueryItems(QStringLiteral("select"));
        request.query.addQueryItem(QStringLiteral("select"),
                                   filters.queryItemValue(QStringLiteral("select")));
    }
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Rest, response);
    co_return supabaseRows::rowPage(response.body);
}

QCoro::Task<> SupabaseRestClient::insertIfAbsent(QString table, QByteArray json) {
    SupabaseRequest request;
    request.method = "POST";
    request.path = tablePath(table);
    request.headers = {{"Content-Profile", "public"},
                       {"Content-Type", "application/json"},
                       {"Prefer", "resolution=ignore-duplicates,return=minimal"}};
    request.body = std::move(json);
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Rest, response);
}

QCoro::Task<qsizetype> SupabaseRestClient::update(QString table, QByteArray json,
                                                  QUrlQuery filters) {
    SupabaseRequest request;
    request.method = "PATCH";
    request.path = tablePath(table);
    request.query = std::move(filters);
    // Only the keys of the changed rows come back, however large the rows are.
    request.query.addQueryItem(QStringLiteral("select"), QStringLiteral("user_id"));
    request.headers = {{"Content-Profile", "public"},
                       {"Content-Type", "application/json"},
                       {"Prefer", "return=representation"}};
    request.body = std::move(json);
    request.bearer = m_bearer();
    auto send = m_http.send(std::move(request));
    const SupabaseResponse response = co_await send;
    throwUnlessOk(SupabaseService::Rest, response);
    co_return static_cast<qsizetype>(supabaseRows::rowPage(response.body).size());
}

} // namespace quillet

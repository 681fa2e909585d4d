/*
 * Wraps PostgREST table calls over SupabaseHttp. pageRequest and writeRequest build the requests,
 * taking a fresh bearer from the callback each time one is built. send and select push requests
 * through m_http and turn any non-ok answer into a thrown service error via throwUnlessOk. select
 * pages through a table by offset, keeping the next request in flight while the current rows are
 * merged. The writes choose their behaviour with PostgREST Prefer headers. The SupabaseHttp is
 * held by reference and must outlive the client.
 */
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

// Example: postgrestFilter("gte", "10:00+02:00") gives "gte.10:00%2B02:00".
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
    // select=* and limit are appended after the caller's filters; selectFirst later removes and
    // re-adds both to use its own values.
    request.query.addQueryItem(QStringLiteral("select"), QStringLiteral("*"));
    request.query.addQueryItem(QStringLiteral("limit"), QString::number(kPageRows));
    // Offset 0 is left out, so the first page is the bare request.
    if (offset > 0)
        request.query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    // Accept-Profile picks the public schema for reads; writeRequest uses Content-Profile for
    // writes.
    request.headers = {{"Accept-Profile", "public"}, {"Accept", "application/json"}};
    // The callback runs for every request built, so a token renewed between calls is used by the
    // next request.
    request.bearer = m_bearer();
    return request;
}

SupabaseRequest SupabaseRestClient::writeRequest(QByteArray method, const QString& table,
                                                 QUrlQuery query, QByteArray prefer,
                                                 std::optional<QByteArray> json) const {
    SupabaseRequest request;
    request.method = std::move(method);
    request.path = tablePath(table);
    request.query = std::move(query);
    request.headers = {{"Content-Profile", "public"}};
    // Content-Type is set only when there is a body, so the DELETE goes without one.
    if (json)
        request.headers.emplaceBack("Content-Type", "application/json");
    request.headers.emplaceBack("Prefer", std::move(prefer));
    request.body = std::move(json).value_or(QByteArray());
    request.bearer = m_bearer();
    return request;
}

QCoro::Task<SupabaseResponse> SupabaseRestClient::send(SupabaseRequest request) {
    auto sent = m_http.send(std::move(request));
    SupabaseResponse response = co_await sent;
    // Throws for a refusal, so callers of send only ever see ok responses.
    throwUnlessOk(SupabaseService::Rest, response);
    co_return response;
}

QCoro::Task<nlohmann::json> SupabaseRestClient::select(QString table, QUrlQuery filters) {
    nlohmann::json rows = nlohmann::json::array();
    // The next page is asked for while this one is read, so the two overlap.
    // A project may cap its answers below the page size, so only an empty page ends the list.
    auto next = m_http.send(pageRequest(table, filters, 0));
    // Example: with 2,500 rows and pages of 1,000, the offsets asked for are 0, 1000, 2000 and
    // 2500. The last answers [] and ends the loop. A project capped at 500 rows a page still
    // advances by 500 each time.
    for (qint64 offset = 0;;) {
        const SupabaseResponse response = co_await next;
        throwUnlessOk(SupabaseService::Rest, response);
        // An empty array is recognised on the raw text before parsing; rowPage throws for any body
        // that is not a JSON array.
        if (response.body.trimmed() == "[]")
            break;
        nlohmann::json page = supabaseRows::rowPage(response.body);
        if (page.empty())
            break;
        offset += static_cast<qint64>(page.size());
        next = m_http.send(pageRequest(table, filters, offset));
        // The first page is moved in whole; later pages are appended row by row.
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
    QUrlQuery query;
    // An empty onConflict leaves on_conflict out, so PostgREST merges on the primary key.
    if (!onConflict.isEmpty())
        query.addQueryItem(QStringLiteral("on_conflict"), onConflict);
    if (!columns.isEmpty())
        query.addQueryItem(QStringLiteral("columns"), columns);
    // merge-duplicates turns the POST into an upsert; return=minimal asks for no body back.
    co_await send(writeRequest("POST", table, std::move(query),
                               "resolution=merge-duplicates,return=minimal", std::move(json)));
}

QCoro::Task<> SupabaseRestClient::remove(QString table, QUrlQuery filters) {
    // The filters become the query string, and the request has no body.
    co_await send(writeRequest("DELETE", table, std::move(filters), "return=minimal"));
}

QCoro::Task<nlohmann::json> SupabaseRestClient::selectFirst(QString table, QUrlQuery filters,
                                                            int limit) {
    SupabaseRequest request = pageRequest(table, filters, 0);
    // The caller's limit replaces the page size that pageRequest set.
    request.query.removeAllQueryItems(QStringLiteral("limit"));
    request.query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    // The filters' own column list, when they name one, instead of every column.
    if (filters.hasQueryItem(QStringLiteral("select"))) {
        request.query.removeAllQueryItems(QStringLiteral("select"));
        request.query.addQueryItem(QStringLiteral("select"),
                                   filters.queryItemValue(QStringLiteral("select")));
    }
    const SupabaseResponse response = co_await send(std::move(request));
    // rowPage throws a malformed-answer error when the body is not a JSON array.
    co_return supabaseRows::rowPage(response.body);
}

QCoro::Task<> SupabaseRestClient::insertIfAbsent(QString table, QByteArray json) {
    // ignore-duplicates leaves an existing row with the same key untouched instead of refusing the
    // insert.
    co_await send(writeRequest("POST", table, {}, "resolution=ignore-duplicates,return=minimal",
                               std::move(json)));
}

QCoro::Task<qsizetype> SupabaseRestClient::update(QString table, QByteArray json,
                                                  QUrlQuery filters) {
    // Only the keys of the changed rows come back, however large the rows are.
    filters.addQueryItem(QStringLiteral("select"), QStringLiteral("user_id"));
    const SupabaseResponse response = co_await send(
        writeRequest("PATCH", table, std::move(filters), "return=representation", std::move(json)));
    // return=representation makes PostgREST send back the changed rows, so their count is the
    // number updated, and 0 when no row matched.
    co_return static_cast<qsizetype>(supabaseRows::rowPage(response.body).size());
}

} // namespace quillet

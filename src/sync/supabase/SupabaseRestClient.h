#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quillet {

class SupabaseHttp;

// PostgREST tables of the project's public schema, as the signed-in user (row-level security
// decides what the user sees). Refusals are Service errors with PostgREST's code and message.
class SupabaseRestClient final {
public:
    // Hosted projects answer at most this many rows a request.
    static constexpr int kPageRows = 1000;

    SupabaseRestClient(SupabaseHttp& http, std::function<QByteArray()> bearer);

    // Every matching row: `filters` holds "column=op.value" filters and `order`; the rows are
    // read in pages of kPageRows.
    QCoro::Task<nlohmann::json> select(QString table, QUrlQuery filters);
    // Inserts the row or array of rows, merging into rows with the same key (`onConflict`: the
    // key's columns, or empty for the primary key). `columns`, for arrays whose rows do not all
    // carry every key: the union of their keys.
    QCoro::Task<> upsert(QString table, QByteArray json, QString onConflict, QString columns = {});
    // Deletes the rows matching the filters (at least one; the service refuses a bare delete).
    QCoro::Task<> remove(QString table, QUrlQuery filters);
    // The first `limit` matching rows, in one request; every column unless `filters` has a
    // "select" of its own.
    QCoro::Task<nlohmann::json> selectFirst(QString table, QUrlQuery filters, int limit);
    // Inserts the row unless one with the same key exists (which stays as it is).
    QCoro::Task<> insertIfAbsent(QString table, QByteArray json);
    // Sets the object's columns in the rows matching the filters (at least one); how many rows
    // it changed.
    QCoro::Task<qsizetype> update(QString table, QByteArray json, QUrlQuery filters);

private:
    struct SupabaseRequest pageRequest(const QString& table, const QUrlQuery& filters,
                                       qint64 offset) const;
    // A write to the table: `prefer` is its Prefer header; `json`, when given, its body.
    struct SupabaseRequest writeRequest(QByteArray method, const QString& table, QUrlQuery query,
                                        QByteArray prefer,
                                        std::optional<QByteArray> json = std::nullopt) const;
    // Sent; a refusal is thrown as the service's error.
    QCoro::Task<struct SupabaseResponse> send(struct SupabaseRequest request);

    SupabaseHttp& m_http;
    std::function<QByteArray()> m_bearer;
};

// "eq.<value>" and friends, as PostgREST reads them.
QString postgrestFilter(const char* op, const QString& value);

} // namespace quillet

/*
 * Serves a PostgREST-style interface over the public schema's tables, where GET, POST, PATCH and
 * DELETE on /table become select, insert, update and delete. handle resolves the caller's
 * RequestContext and checks that the table exists. Each verb then re-reads the table's columns and
 * turns the URL's filters, select list, order, paging and conflict settings into SQL with quoted
 * identifiers and $n parameters. It opens the caller's transaction through RequestContext::begin,
 * runs one statement and commits, or rolls back through sqlError. Postgres itself aggregates the
 * rows to JSON text, which is sent back with PostgREST's status codes and headers.
 */
#include "RestApi.h"

#include "PgConnection.h"
#include "RequestContext.h"

#include <QMap>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>

namespace localbase {

namespace {

// Upper bound on rows per GET; a larger limit is cut down to it, and a request without a limit
// gets this many.
constexpr int kMaxRows = 1000;

// The tables the app uses, their columns with their types, and their primary keys.
struct TableInfo {
    // Column name to its type as format_type writes it, e.g. "integer" or "character varying(20)";
    // whereOf appends the type as a cast to filter parameters.
    QMap<QString, QByteArray> columns;
    // Primary-key columns in index order, empty when the table has none; insert uses them as the
    // default conflict target.
    QStringList primaryKey;
};

// A table of the public schema as the database has it now (PostgREST's schema cache, kept up to
// date at every request: setup SQL run while the server is up is seen at once).
std::optional<TableInfo> tableInfo(PgConnection& db, const QString& table) {
    // Only ordinary and partitioned tables (relkind r and p) are found, so views are not; system
    // columns (attnum <= 0) and dropped columns are left out.
    const PgResult columns = db.exec(
        "select a.attname, format_type(a.atttypid, a.atttypmod) from pg_attribute a"
        " join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace"
        " where n.nspname = 'public' and c.relname = $1 and c.relkind in ('r', 'p')"
        " and a.attnum > 0 and not a.attisdropped order by a.attnum",
        {table.toUtf8()});
    // A failed query and a table without columns both read as absent, which handle answers with
    // 404.
    if (!columns.ok || columns.rows.isEmpty())
        return std::nullopt;
    TableInfo info;
    for (const auto& row : columns.rows)
        info.columns.insert(QString::fromUtf8(row.value(0).value_or("")),
                            row.value(1).value_or(""));
    const PgResult key = db.exec(
        "select a.attname from pg_index i join pg_attribute a on a.attrelid = i.indrelid"
        " and a.attnum = any(i.indkey) where i.indrelid = format('public.%I', $1::text)::regclass"
        " and i.indisprimary order by array_position(i.indkey::int2[], a.attnum)",
        {table.toUtf8()});
    // The key query's ok flag is not consulted; rows are read only if it returned any.
    for (const auto& row : key.rows)
        info.primaryKey.append(QString::fromUtf8(row.value(0).value_or("")));
    return info;
}

// Quoting for every table and column name put into SQL here; each name passed in has first been
// matched against TableInfo, or is the table that tableInfo found.
QByteArray quoted(const QString& name) {
    return '"' + name.toUtf8() + '"';
}

// The error body PostgREST sends: code and message, with null details and hint.
HttpReply pgrstError(int status, const char* code, const QString& message) {
    return HttpReply::json(status, {{"code", code},
                                    {"details", nullptr},
                                    {"hint", nullptr},
                                    {"message", message.toStdString()}});
}

// The WHERE clause of the query's filters (col=op.value), with its parameters.
struct Where {
    // Terms joined with " and " behind a leading " where ", or empty when the query has no
    // filters.
    QByteArray sql;
    // Operand texts in placeholder order, starting at $firstParam.
    QList<std::optional<QByteArray>> params;
    // Non-empty means the request is refused; sql and params may then be partial.
    QString error;
    // Set when a filter names a column the table lacks, so callers answer 42703 instead of
    // PGRST100.
    bool unknownColumn = false;
};

// Query keys that never act as filters; any other key is taken as a column name.
const QSet<QString> kReserved = {QStringLiteral("select"),      QStringLiteral("order"),
                                 QStringLiteral("limit"),       QStringLiteral("offset"),
                                 QStringLiteral("on_conflict"), QStringLiteral("columns"),
                                 QStringLiteral("apikey")};

Where whereOf(const QUrlQuery& query, const TableInfo& table, int firstParam) {
    static const QMap<QString, QByteArray> operators = {
        {QStringLiteral("eq"), "="}, {QStringLiteral("neq"), "<>"},
        {QStringLiteral("lt"), "<"}, {QStringLiteral("lte"), "<="},
        {QStringLiteral("gt"), ">"}, {QStringLiteral("gte"), ">="}};
    Where where;
    QList<QByteArray> terms;
    // Fully decoded, so operands arrive with percent escapes already undone.
    for (const auto& [key, rawValue] : query.queryItems(QUrl::FullyDecoded)) {
        if (kReserved.contains(key))
            continue;
        if (!table.columns.contains(key)) {
            where.unknownColumn = true;
            where.error = QStringLiteral("column %1 does not exist").arg(key);
            return where;
        }
        QString value = rawValue;
        bool negate = false;
        // not. negates whatever operator follows it.
        if (value.startsWith(QLatin1String("not."))) {
            negate = true;
            value = value.mid(4);
        }
        // Only the first dot splits operator from operand, so eq.1.5 compares with "1.5"; with no
        // dot, the whole text is the operator and no comparison operator matches.
        const qsizetype dot = value.indexOf(QLatin1Char('.'));
        const QString op = value.left(dot);
        const QString operand = dot < 0 ? QString() : value.mid(dot + 1);
        QByteArray term;
        // is accepts only null, true or false, and writes the lowercased keyword into the SQL
        // rather than binding a parameter.
        if (op == QLatin1String("is")) {
            const QString lowered = operand.toLower();
            if (lowered != QLatin1String("null") && lowered != QLatin1String("true") &&
                lowered != QLatin1String("false")) {
                where.error = QStringLiteral("\"failed to parse filter (is.%1)\"").arg(operand);
                return where;
            }
            term = quoted(key) + " is " + lowered.toUtf8();
        } else if (operators.contains(op) && dot >= 0) {
            where.params.append(operand.toUtf8());
            // The placeholder number is firstParam plus the number of earlier parameters. The cast
            // to the column's type lets Postgres read the text as, e.g., a date or a number.
            term = quoted(key) + ' ' + operators.value(op) + " $" +
                   QByteArray::number(firstParam + where.params.size() - 1) +
                   "::" + table.columns.value(key);
        } else {
            where.error = QStringLiteral("\"failed to parse filter (%1)\"").arg(value);
            return where;
        }
        // The parentheses make not apply to the whole term.
        terms.append(negate ? "not (" + term + ')' : term);
    }
    if (!terms.isEmpty())
        where.sql = " where " + terms.join(" and ");
    return where;
}

// The columns of the query's `select` list, quoted for SQL ("*" when it names none), or the
// error naming one the table lacks.
struct Columns {
    // The default when the query has no select list or asks for *.
    QByteArray sql = "*";
    QString error;
};

// Splits the select list on commas and trims each name; anything that is not a bare column name,
// such as a rename, counts as unknown and ends the work with the error.
Columns selectedColumns(const QUrlQuery& query, const TableInfo& info, const QString& table) {
    Columns columns;
    const QString selectList = query.queryItemValue(QStringLiteral("select"), QUrl::FullyDecoded);
    if (selectList.isEmpty() || selectList == QLatin1String("*"))
        return columns;
    QList<QByteArray> names;
    for (const QString& name : selectList.split(QLatin1Char(','))) {
        if (!info.columns.contains(name.trimmed())) {
            columns.error = QStringLiteral("column %1.%2 does not exist").arg(table, name);
            return columns;
        }
        names.append(quoted(name.trimmed()));
    }
    columns.sql = names.join(", ");
    return columns;
}

// Each comma-separated Prefer item, trimmed. For example, "return=representation,
// resolution=merge-duplicates" yields both items, and later tests compare whole item text.
QSet<QByteArray> preferences(const QHttpServerRequest& request) {
    QSet<QByteArray> out;
    for (const QByteArray& part : requestHeader(request, "Prefer").split(','))
        out.insert(part.trimmed());
    return out;
}

} // namespace

RestApi::RestApi(PgConnection& db, const Jwt& jwt, const ApiKeys& keys)
    : m_db(db)
    , m_jwt(jwt)
    , m_keys(keys) {
}

HttpReply RestApi::handle(const QHttpServerRequest& request, const QString& path) {
    auto context = RequestContext::fromRequest(request, m_jwt, m_keys);
    if (auto* reply = std::get_if<HttpReply>(&context))
        return *reply;
    const RequestContext& ctx = std::get<RequestContext>(context);
    const QString table = path.mid(1);
    if (!tableInfo(m_db, table)) {
        return pgrstError(404, "PGRST205",
                          QStringLiteral("Could not find the table 'public.%1' in the schema cache")
                              .arg(table.left(64)));
    }
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        return select(request, table, ctx);
    case QHttpServerRequest::Method::Post:
        return insert(request, table, ctx);
    case QHttpServerRequest::Method::Delete:
        return remove(request, table, ctx);
    case QHttpServerRequest::Method::Patch:
        return update(request, table, ctx);
    default:
        return pgrstError(405, "PGRST117", QStringLiteral("Unsupported HTTP method"));
    }
}

// Rolls back the transaction that begin opened, then maps the SQLSTATE: unique or foreign-key
// violation gives 409, undefined table 404, insufficient privilege 401 for anon and 403 otherwise,
// internal (XX) or missing state 500, anything else 400.
HttpReply RestApi::sqlError(const PgResult& result, const RequestContext& context) {
    m_db.exec("rollback");
    const QByteArray& state = result.sqlState;
    int status = 400;
    if (state == "23505" || state == "23503")
        status = 409;
    else if (state == "42P01")
        status = 404;
    else if (state == "42501")
        status = context.role == "anon" ? 401 : 403;
    else if (state.startsWith("XX") || state.isEmpty())
        status = 500;
    HttpReply reply = HttpReply::json(status, {{"code", state.toStdString()},
                                               {"details", nullptr},
                                               {"hint", nullptr},
                                               {"message", result.message.toStdString()}});
    // Only the 401 carries a Bearer challenge.
    if (status == 401)
        reply.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
    return reply;
}

// Builds select cols from public."table" with where, order by, limit and offset as a subquery,
// wrapped so that one result row holds the JSON array and the row count.
HttpReply RestApi::select(const QHttpServerRequest& request, const QString& table,
                          const RequestContext& context) {
    // If the table has gone since handle checked, an empty TableInfo makes any named column
    // unknown.
    const TableInfo info = tableInfo(m_db, table).value_or(TableInfo{});
    const QUrlQuery query = request.query();
    const Columns columns = selectedColumns(query, info, table);
    if (!columns.error.isEmpty())
        return pgrstError(400, "42703", columns.error);
    const Where where = whereOf(query, info, 1);
    if (!where.error.isEmpty())
        return pgrstError(400, where.unknownColumn ? "42703" : "PGRST100", where.error);
    QByteArray order;
    const QString orderText = query.queryItemValue(QStringLiteral("order"), QUrl::FullyDecoded);
    if (!orderText.isEmpty()) {
        QList<QByteArray> terms;
        for (const QString& part : orderText.split(QLatin1Char(','))) {
            // Each order item is a column followed by modifiers, e.g. created_at.desc.nullslast
            // gives "created_at" desc nulls last.
            const QStringList bits = part.split(QLatin1Char('.'));
            if (!info.columns.contains(bits.value(0)))
                return pgrstError(400, "PGRST100",
                                  QStringLiteral("\"failed to parse order (%1)\"").arg(part));
            QByteArray term = quoted(bits[0]);
            for (const QString& modifier : bits.mid(1)) {
                if (modifier == QLatin1String("asc") || modifier == QLatin1String("desc"))
                    term += ' ' + modifier.toUtf8();
                else if (modifier == QLatin1String("nullsfirst"))
                    term += " nulls first";
                else if (modifier == QLatin1String("nullslast"))
                    term += " nulls last";
                else
                    return pgrstError(400, "PGRST100",
                                      QStringLiteral("\"failed to parse order (%1)\"").arg(part));
            }
            terms.append(term);
        }
        order = " order by " + terms.join(", ");
    }
    // Hosted projects answer at most 1000 rows a request ("max rows"); clients page with offset.
    int rows = kMaxRows;
    const QString limitText = query.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded);
    if (!limitText.isEmpty()) {
        bool ok = false;
        // limit=5000 becomes 1000, and limit=0 stays 0; negative or non-numeric text is refused.
        const int n = limitText.toInt(&ok);
        if (!ok || n < 0)
            return pgrstError(400, "PGRST100", QStringLiteral("\"failed to parse limit\""));
        rows = std::min(n, kMaxRows);
    }
    QByteArray limit = " limit " + QByteArray::number(rows);
    const QString offsetText = query.queryItemValue(QStringLiteral("offset"), QUrl::FullyDecoded);
    if (!offsetText.isEmpty()) {
        bool ok = false;
        const int n = offsetText.toInt(&ok);
        if (!ok || n < 0)
            return pgrstError(400, "PGRST100", QStringLiteral("\"failed to parse offset\""));
        limit += " offset " + QByteArray::number(n);
    }
    // The role switch and claim settings must precede the query so row-level security sees the
    // caller.
    if (!context.begin(m_db, "GET", request.url().path().toUtf8()))
        return pgrstError(500, "PGRST000", QStringLiteral("Could not switch role"));
    // json_agg yields null over no rows, hence the coalesce to '[]'; count(*) counts the rows
    // returned, not the whole table.
    const QByteArray sql = "select coalesce(json_agg(t), '[]')::text, count(*) from (select " +
                           columns.sql + " from public." + quoted(table) + where.sql + order +
                           limit + ") t";
    const PgResult result = m_db.exec(sql, where.params);
    if (!result.ok)
        return sqlError(result, context);
    m_db.exec("commit");
    HttpReply reply = HttpReply::rawJson(200, result.value().value_or("[]"));
    const qint64 count = result.value(0, 1).value_or("0").toLongLong();
    reply.headers.append(
        qMakePair(QByteArray("Content-Range"),
                  count == 0 ? QByteArray("*/0") : "0-" + QByteArray::number(count - 1) + "/*"));
    return reply;
}

HttpReply RestApi::insert(const QHttpServerRequest& request, const QString& table,
                          const RequestContext& context) {
    const TableInfo info = tableInfo(m_db, table).value_or(TableInfo{});
    // Parsing without exceptions marks bad JSON as discarded instead of throwing.
    auto body = nlohmann::json::parse(request.body().toStdString(), nullptr, false);
    if (body.is_discarded() || !(body.is_object() || body.is_array()))
        return pgrstError(400, "PGRST102", QStringLiteral("Empty or invalid json"));
    // A single object is wrapped in a one-element array, so both shapes go through
    // json_populate_recordset.
    if (body.is_object())
        body = nlohmann::json::array({body});
    // The columns: the "columns" parameter, else the keys, which every object must share.
    QStringList columns;
    const QString columnsParam =
        request.query().queryItemValue(QStringLiteral("columns"), QUrl::FullyDecoded);
    if (!columnsParam.isEmpty()) {
        // Double quotes are removed from the columns parameter, so columns="a","b" gives a and b.
        for (QString name : columnsParam.split(QLatin1Char(',')))
            columns.append(name.remove(QLatin1Char('"')).trimmed());
    } else if (!body.empty()) {
        // Without the parameter, the first object's keys set the list, and each object must be an
        // object with that many keys.
        for (const auto& [key, value] : body[0].items())
            columns.append(QString::fromStdString(key));
        for (const auto& row : body) {
            if (!row.is_object() || row.size() != static_cast<size_t>(columns.size()))
                return pgrstError(400, "PGRST102", QStringLiteral("All object keys must match"));
        }
    }
    for (const QString& column : columns) {
        if (!info.columns.contains(column)) {
            return pgrstError(
                400, "PGRST204",
                QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                    .arg(column.left(64), table));
        }
    }
    // The primary key is the default conflict target; on_conflict replaces it.
    QStringList conflict = info.primaryKey;
    const QString onConflict =
        request.query().queryItemValue(QStringLiteral("on_conflict"), QUrl::FullyDecoded);
    if (!onConflict.isEmpty()) {
        conflict.clear();
        for (const QString& name : onConflict.split(QLatin1Char(','))) {
            if (!info.columns.contains(name.trimmed()))
                return pgrstError(
                    400, "42703",
                    QStringLiteral("column \"%1\" does not exist").arg(name.left(64)));
            conflict.append(name.trimmed());
        }
    }
    const QSet<QByteArray> prefer = preferences(request);
    QList<QByteArray> quotedColumns;
    for (const QString& c : columns)
        quotedColumns.append(quoted(c));
    const QByteArray list = quotedColumns.join(", ");
    // json_populate_recordset turns $1 into rows of the table's type, so each value is cast to its
    // column and keys missing from an object read as null; table columns outside the list keep
    // their defaults.
    QByteArray sql = "insert into public." + quoted(table) + " (" + list + ") select " + list +
                     " from json_populate_recordset(null::public." + quoted(table) + ", $1::json)";
    QList<QByteArray> conflictColumns;
    for (const QString& c : conflict)
        conflictColumns.append(quoted(c));
    // merge-duplicates updates every listed column outside the conflict target from excluded, and
    // does nothing when none remain; ignore-duplicates always does nothing on conflict.
    if (prefer.contains("resolution=merge-duplicates")) {
        QList<QByteArray> updates;
        for (const QString& c : columns) {
            if (!conflict.contains(c))
                updates.append(quoted(c) + " = excluded." + quoted(c));
        }
        sql += " on conflict (" + conflictColumns.join(", ") + ") do " +
               (updates.isEmpty() ? QByteArray("nothing") : "update set " + updates.join(", "));
    } else if (prefer.contains("resolution=ignore-duplicates")) {
        sql += " on conflict (" + conflictColumns.join(", ") + ") do nothing";
    }
    // xmax = 0 marks a row this statement inserted, while a row updated through on conflict has a
    // nonzero xmax; the marker is counted, then removed from the returned JSON.
    sql = "with written as (" + sql +
          " returning *, (xmax = 0) as quillet_inserted)"
          " select coalesce(json_agg(to_jsonb(w) - 'quillet_inserted'), '[]')::text,"
          " count(*) filter (where quillet_inserted) from written w";
    if (!context.begin(m_db, "POST", request.url().path().toUtf8()))
        return pgrstError(500, "PGRST000", QStringLiteral("Could not switch role"));
    const PgResult result = m_db.exec(sql, {QByteArray::fromStdString(body.dump())});
    if (!result.ok)
        return sqlError(result, context);
    m_db.exec("commit");
    const bool inserted = result.value(0, 1).value_or("0").toLongLong() > 0;
    // A merge-duplicates upsert that inserted no row answers 200, e.g. re-posting an existing row;
    // every other insert answers 201.
    const int status =
        prefer.contains("resolution=merge-duplicates") && !inserted && !body.empty() ? 200 : 201;
    HttpReply reply = prefer.contains("return=representation")
                          ? HttpReply::rawJson(status, result.value().value_or("[]"))
                          : HttpReply::empty(status);
    // Write replies carry Content-Range without counts.
    reply.headers.append(qMakePair(QByteArray("Content-Range"), QByteArray("*/*")));
    return reply;
}

// Refuses a delete without filters, so a bare DELETE cannot empty the table; the deleted rows come
// back as JSON for return=representation.
HttpReply RestApi::remove(const QHttpServerRequest& request, const QString& table,
                          const RequestContext& context) {
    const TableInfo info = tableInfo(m_db, table).value_or(TableInfo{});
    const Where where = whereOf(request.query(), info, 1);
    if (!where.error.isEmpty())
        return pgrstError(400, where.unknownColumn ? "42703" : "PGRST100", where.error);
    if (where.sql.isEmpty())
        return pgrstError(400, "21000", QStringLiteral("DELETE requires a WHERE clause"));
    const QByteArray sql = "with gone as (delete from public." + quoted(table) + where.sql +
                           " returning *) select coalesce(json_agg(g), '[]')::text from gone g";
    return changeRows(request, "DELETE", sql, where.params, context);
}

// Each body key becomes one assignment, and all assignments read the whole body bound as $1; keys
// are checked against the table before any filter.
HttpReply RestApi::update(const QHttpServerRequest& request, const QString& table,
                          const RequestContext& context) {
    const TableInfo info = tableInfo(m_db, table).value_or(TableInfo{});
    const auto body = nlohmann::json::parse(request.body().toStdString(), nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return pgrstError(400, "PGRST102", QStringLiteral("Empty or invalid json"));
    QList<QByteArray> sets;
    for (const auto& [key, value] : body.items()) {
        const QString column = QString::fromStdString(key);
        if (!info.columns.contains(column)) {
            return pgrstError(
                400, "PGRST204",
                QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                    .arg(column.left(64), table));
        }
        // Each value read from the body as a row of the table, so it takes the column's type.
        sets.append(quoted(column) + " = (select r." + quoted(column) +
                    " from json_populate_record(null::public." + quoted(table) + ", $1::json) r)");
    }
    // The filters' parameters come after the body, which is $1.
    const Where where = whereOf(request.query(), info, 2);
    if (!where.error.isEmpty())
        return pgrstError(400, "PGRST100", where.error);
    if (where.sql.isEmpty())
        return pgrstError(400, "21000", QStringLiteral("UPDATE requires a WHERE clause"));
    // An empty body object changes nothing and answers 204 without opening a transaction, though
    // the filters were still validated.
    if (sets.isEmpty())
        return HttpReply::empty(204);
    // The select parameter chooses which columns of the changed rows come back.
    const Columns returned = selectedColumns(request.query(), info, table);
    if (!returned.error.isEmpty())
        return pgrstError(400, "42703", returned.error);
    const QByteArray sql = "with changed as (update public." + quoted(table) + " set " +
                           sets.join(", ") + where.sql + " returning " + returned.sql +
                           ") select coalesce(json_agg(c), '[]')::text from changed c";
    // The body is $1 and the filter operands follow from $2, matching whereOf's firstParam of 2.
    QList<std::optional<QByteArray>> params{QByteArray::fromStdString(body.dump())};
    params.append(where.params);
    return changeRows(request, "PATCH", sql, params, context);
}

// The shared tail of delete and update: opens the caller's transaction, runs the statement and
// commits; return=representation sends the statement's JSON with 200, otherwise 204 with no body.
HttpReply RestApi::changeRows(const QHttpServerRequest& request, const QByteArray& method,
                              const QByteArray& sql, const QList<std::optional<QByteArray>>& params,
                              const RequestContext& context) {
    if (!context.begin(m_db, method, request.url().path().toUtf8()))
        return pgrstError(500, "PGRST000", QStringLiteral("Could not switch role"));
    const PgResult result = m_db.exec(sql, params);
    if (!result.ok)
        return sqlError(result, context);
    m_db.exec("commit");
    if (preferences(request).contains("return=representation"))
        return HttpReply::rawJson(200, result.value().value_or("[]"));
    return HttpReply::empty(204);
}

} // namespace localbase

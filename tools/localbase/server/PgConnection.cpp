/*
 * Wraps one libpq connection. The constructor connects at once, and `exec` sends a statement with
 * text parameters and copies the result into a PgResult. An SQL NULL column becomes nullopt, and
 * an error fills `sqlState` and `message` with no rows. The libpq result is freed before `exec`
 * returns, so callers only hold copies.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

#include <vector>

namespace localbase {

// An out-of-range row or column gives nullopt, the same as an SQL NULL, so callers cannot tell the
// two apart here.
std::optional<QByteArray> PgResult::value(int row, int column) const {
    if (row >= rows.size() || column >= rows[row].size())
        return std::nullopt;
    return rows[row][column];
}

// Connects synchronously. A failed connection still builds the object, which then reports through
// `isOpen` and `errorMessage`.
PgConnection::PgConnection(const QByteArray& conninfo)
    : m_conn(PQconnectdb(conninfo.constData())) {
}

PgConnection::~PgConnection() {
    PQfinish(m_conn);
}

bool PgConnection::isOpen() const {
    return PQstatus(m_conn) == CONNECTION_OK;
}

QByteArray PgConnection::errorMessage() const {
    return QByteArray(PQerrorMessage(m_conn)).trimmed();
}

PgResult PgConnection::exec(const QByteArray& sql, const QList<std::optional<QByteArray>>& params) {
    std::vector<const char*> values;
    values.reserve(static_cast<size_t>(params.size()));
    // A nullopt parameter becomes a null pointer, which libpq sends as SQL NULL.
    for (const auto& p : params)
        values.push_back(p ? p->constData() : nullptr);
    // Null type OIDs let the server infer each parameter type. The final 0 asks for text results.
    PGresult* raw = PQexecParams(m_conn, sql.constData(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    // Frees the result on both the error return and the normal return.
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(raw, PQclear);
    PgResult out;
    const ExecStatusType status = PQresultStatus(raw);
    // Both a command with no rows and a query with rows count as success.
    out.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!out.ok) {
        out.sqlState = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        out.message = QByteArray(PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY));
        return out;
    }
    const int rows = PQntuples(raw);
    const int columns = PQnfields(raw);
    for (int r = 0; r < rows; ++r) {
        QList<std::optional<QByteArray>> row;
        for (int c = 0; c < columns; ++c) {
            // `PQgetvalue` gives an empty string for NULL, so the null flag is what separates NULL
            // from "".
            if (PQgetisnull(raw, r, c))
                row.append(std::nullopt);
            else
                row.append(QByteArray(PQgetvalue(raw, r, c), PQgetlength(raw, r, c)));
        }
        out.rows.append(row);
    }
    return out;
}

} // namespace localbase

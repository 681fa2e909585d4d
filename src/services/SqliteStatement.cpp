/*
 * Wraps one prepared SQLite statement. The bind calls fill its parameters, step walks the result
 * rows, and the column readers read the current row, while run suits statements that return no
 * rows. Any SQLite result other than the expected one becomes a thrown SqliteFailure through fail,
 * which prefers the connection's own message.
 */
#include "services/SqliteStatement.h"

#include <sqlite3.h>

namespace quillet {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_db(db) {
    // Length -1 reads the SQL up to its zero byte, and only the first statement in it is prepared.
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); rc != SQLITE_OK)
        fail(db, rc, "The history database could not prepare a statement");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int at, std::string_view text) {
    // SQLITE_STATIC makes SQLite point at the caller's bytes without copying them, which is why
    // they must outlive the step.
    check(sqlite3_bind_text64(m_stmt, at, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void SqliteStatement::bindCopy(int at, const std::optional<QString>& text) {
    if (!text) {
        bindNull(at);
        return;
    }
    const QByteArray utf8 = text->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, since utf8 is freed when this function
    // returns.
    check(sqlite3_bind_text64(m_stmt, at, utf8.constData(), sqlite3_uint64(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::bindInt(int at, qint64 value) {
    check(sqlite3_bind_int64(m_stmt, at, value));
}

void SqliteStatement::bindNull(int at) {
    check(sqlite3_bind_null(m_stmt, at));
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(m_db, rc, "The history database could not be read or written");
    return false;
}

void SqliteStatement::run() {
    step();
    // Clearing the bindings also drops SQLite's pointers to bytes bound with bind, which the
    // caller may free once run returns.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string_view SqliteStatement::text(int column) const {
    // Read as bytes: asking for text makes SQLite copy a value that lies in a page, only to end
    // it with a zero byte that no caller needs.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    // The view points into SQLite's row and holds only until the next step, reset or finalize. A
    // NULL or zero-length value gives a null pointer, read here as an empty view.
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(m_stmt, column)))
                : std::string_view("", 0);
}

std::optional<std::string_view> SqliteStatement::optionalText(int column) const {
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

void SqliteStatement::fail(sqlite3* db, int code, const char* what) {
    // With a connection, its latest message says more; without one, only the code's general text
    // is known.
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteFailure{code,
                        QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(text))};
}

void SqliteStatement::exec(sqlite3* db, const char* sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        fail(db, rc, "The history database refused a statement");
}

void SqliteStatement::check(int rc) {
    if (rc != SQLITE_OK)
        fail(m_db, rc, "The history database could not take a value");
}

} // namespace quillet

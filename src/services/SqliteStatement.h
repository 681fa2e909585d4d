#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quillet {

// An error raised by SQLite, with its result code kept so that damage can be told apart.
struct SqliteFailure {
    int code;
    QString message;
};

// A prepared statement of the history database, finalized when it goes out of scope. Failures
// throw SqliteFailure.
class SqliteStatement final {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Text the caller keeps alive until the statement has run.
    void bind(int at, std::string_view text);
    // Text copied by SQLite; nothing binds NULL.
    void bindCopy(int at, const std::optional<QString>& text);
    void bindInt(int at, qint64 value);
    void bindNull(int at);
    // True while a row is there to read.
    bool step();
    // Steps once, then makes the statement ready for new values.
    void run();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    std::string_view text(int column) const;
    std::optional<std::string_view> optionalText(int column) const;

    // Throws the database's error with `what` in front when `rc` is not SQLITE_OK.
    [[noreturn]] static void fail(sqlite3* db, int code, const char* what);
    static void exec(sqlite3* db, const char* sql);

private:
    void check(int rc);
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace quillet

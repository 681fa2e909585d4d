#pragma once

#include <QString>

struct sqlite3;

namespace quillet {

// A read-only connection to the history database of its own, closed when it goes out of scope;
// it waits for writers as the store's own connection does. Throws a SqliteFailure when the
// database cannot be opened.
class SqliteReadConnection final {
public:
    // How long a connection waits for another one's lock.
    static constexpr int kBusyTimeoutMs = 10'000;

    explicit SqliteReadConnection(const QString& path);
    ~SqliteReadConnection();
    SqliteReadConnection(const SqliteReadConnection&) = delete;
    SqliteReadConnection& operator=(const SqliteReadConnection&) = delete;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

} // namespace quillet

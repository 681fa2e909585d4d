#include "services/SqliteReadConnection.h"

#include "services/SqliteStatement.h"

#include <QFile>

#include <sqlite3.h>

namespace quillet {

SqliteReadConnection::SqliteReadConnection(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(native.constData(), &m_db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const SqliteFailure failure{rc,
                                    QStringLiteral("The history database could not be opened: %1")
                                        .arg(QString::fromUtf8(sqlite3_errstr(rc)))};
        sqlite3_close_v2(m_db);
        throw failure;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A read goes through the rows once: a few pages of cache are enough, and a large cache
    // freed after the read would leave holes among the entries read beside it.
    sqlite3_exec(m_db, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
    // Each page is checked as it is read: a page whose cells point where no cell can be reads as
    // damage, rather than as fewer rows.
    sqlite3_exec(m_db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
}

SqliteReadConnection::~SqliteReadConnection() {
    sqlite3_close_v2(m_db);
}

} // namespace quillet

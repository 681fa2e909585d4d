#include "services/SqliteHistoryStore.h"

#include "core/BackgroundWork.h"
#include "core/PrivateFiles.h"
#include "core/QuilletError.h"
#include "services/HistoryEntryTable.h"
#include "services/HistoryPartsReader.h"
#include "services/HistorySnapshot.h"
#include "services/SqliteReadConnection.h"
#include "services/SqliteStatement.h"
#include "services/SqliteSyncTables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace quillet {
namespace {

// How long after a change the snapshot of the history is written again: rewriting the whole file
// for every copy would write the history out again and again.
constexpr std::chrono::minutes kSnapshotDelay{5};

// Version 2 adds what sync services acknowledged, per target and entry; version 3 keeps an
// entry's fields in columns of their own instead of one JSON text per row; version 4 counts the
// changes to the entries (the stamp a snapshot of the history is checked against); version 5 keeps
// the formatted form of a text beside it (column html); version 6 keeps the files of a file
// manager's copy (column files); version 7 says where an entry came from (column origin: the
// primary selection, or the clipboard when NULL).
constexpr int kSchemaVersion = 7;
// The result codes that mean the file is not a database this program can read.
bool isDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Brings an older database up to this version in one transaction that also records the new
// version, so a crash leaves the file at the version before or after, never in between.
void migrate(sqlite3* db) {
    QElapsedTimer converting; // a conversion of the rows takes seconds: logged
    SqliteStatement::exec(db, "BEGIN IMMEDIATE");
    try {
        const int version = [db] {
            SqliteStatement read(db, "PRAGMA user_version");
            return read.step() ? int(read.integer(0)) : 0;
        }();
        if (version < kSchemaVersion) {
            SqliteStatement::exec(db, SqliteSyncTables::kMarksSchema);
            if (HistoryEntryTable::holdsJsonRows(db)) {
                converting.start();
                const qint64 rows = HistoryEntryTable::count(db);
                qInfo().noquote()
                    << QStringLiteral(
                           "Converting the history database to the new layout (%1 entries)\u2026")
                           .arg(rows);
                HistoryEntryTable::convertJsonRows(db);
            }
            HistoryEntryTable::addFormattedColumn(db);
            HistoryEntryTable::addFilesColumn(db);
            HistoryEntryTable::addOriginColumn(db);
            // After the conversion, which replaces the table and so drops its triggers.
            HistoryEntryTable::createStamp(db);
            SqliteStatement::exec(
                db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        }
        SqliteStatement::exec(db, "COMMIT");
    } catch (const SqliteFailure&) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (converting.isValid())
        qInfo().noquote() << QStringLiteral("The history database was converted in %1 s")
                                 .arg(double(converting.elapsed()) / 1000.0, 0, 'f', 1);
}

// Creates the file owner-only when it does not exist, so that SQLite's side files (which copy
// the database's permissions) are owner-only too.
void createPrivateFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Entries, newest first, below every stored row; an id stored already is left as it is.
void insertBelow(sqlite3* db, const std::vector<ClipboardItem>& entries) {
    SqliteStatement lowest(db, "SELECT coalesce(min(position), 1) FROM entries");
    lowest.step();
    qint64 position = lowest.integer(0);
    SqliteStatement insert(
        db,
        HistoryEntryTable::insertSql("entries", true, HistoryEntryTable::OnConflict::Keep).c_str());
    for (const ClipboardItem& entry : entries) {
        HistoryEntryTable::bind(insert, entry);
        insert.bindInt(HistoryEntryTable::kPositionParameter, --position);
        insert.run();
    }
}

} // namespace

SqliteHistoryStore::SqliteHistoryStore(QString path)
    : m_path(std::move(path)) {
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);
    m_snapshotWriter.setMaxThreadCount(1);
    m_snapshotWriter.setThreadPriority(QThread::IdlePriority);
    m_snapshotTimer.setSingleShot(true);
    m_snapshotTimer.setInterval(kSnapshotDelay);
    m_snapshotTimer.callOnTimeout(&m_snapshotTimer, [this] {
        if (m_snapshotStale)
            saveSnapshot();
    });
}

SqliteHistoryStore::~SqliteHistoryStore() {
    m_writer.waitForDone();
    m_snapshotWriter.waitForDone();
    const std::lock_guard lock(m_mutex); // a read still running keeps the connection
    close();
}

void SqliteHistoryStore::close() {
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteHistoryStore::openConnection() {
    PrivateFiles::makeFolder(QFileInfo(m_path).absolutePath());
    createPrivateFile(m_path);
    const QByteArray native = QFile::encodeName(m_path);
    // The connection is used under m_mutex only, so SQLite need not lock it again on every call
    // (reading a row's columns took two locks each).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(native.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const SqliteFailure failure{rc, QString::fromUtf8(sqlite3_errstr(rc))};
        close();
        throw failure;
    }
    sqlite3_busy_timeout(m_db, SqliteReadConnection::kBusyTimeoutMs);
    // A new database gets pages of 16 KiB: reading the whole history at start then takes a
    // quarter of the reads that 4 KiB pages need, while a capture still writes as many pages.
    SqliteStatement::exec(m_db, "PRAGMA page_size=16384");
    SqliteStatement::exec(m_db, "PRAGMA journal_mode=WAL");
    SqliteStatement::exec(m_db, "PRAGMA synchronous=FULL");
    // What is deleted is overwritten, in the database and in the log's pages, rather than left
    // in free space (the text of an erased entry must not stay behind in the file).
    SqliteStatement::exec(m_db, "PRAGMA secure_delete=ON");
    // Pages are checked as they are read (as the readers' connections do): damage reads as damage.
    SqliteStatement::exec(m_db, "PRAGMA cell_size_check=ON");
    HistoryEntryTable::create(m_db, "entries");
    SqliteStatement::exec(m_db,
                          "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)");
    migrate(m_db);
    SqliteSyncTables::create(m_db);
    // The tables are what this program wrote: a file with other tables of these names fails here.
    HistoryEntryTable::check(m_db);
    SqliteSyncTables::check(m_db);
}

void SqliteHistoryStore::open() {
    const std::lock_guard lock(m_mutex);
    try {
        openConnection();
        return;
    } catch (const SqliteFailure& failure) {
        close();
        if (!isDamage(failure.code) && (failure.code & 0xFF) != SQLITE_ERROR)
            throw QuilletError(QuilletError::Kind::Storage, failure.message);
        startOver(failure.message);
    }
}

void SqliteHistoryStore::startOver(const QString& reason) {
    close();
    const QString aside = keepAside();
    try {
        openConnection();
    } catch (const SqliteFailure& failure) {
        close();
        throw QuilletError(QuilletError::Kind::Storage, failure.message);
    }
    const qint64 saved = salvage(aside);
    const int savedCount =
        static_cast<int>(std::min<qint64>(saved, std::numeric_limits<int>::max()));
    m_notice = saved == 0
                   ? QCoreApplication::translate("quillet::SqliteHistoryStore",
                                                 "The history database could not be read (%1). It "
                                                 "was kept as %2 and a new, empty history was "
                                                 "started.")
                         .arg(reason, aside)
                   : QCoreApplication::translate("quillet::SqliteHistoryStore",
                                                 "The history database could not be read (%1). It "
                                                 "was kept as %2; the %n entries that could still "
                                                 "be read were saved into a new history.",
                                                 nullptr, savedCount)
                         .arg(reason, aside);
    qWarning().noquote() << m_notice;
}

QString SqliteHistoryStore::keepAside() {
    removeSnapshot(); // of the history kept aside

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside = m_path + QStringLiteral(".damaged-") + stamp;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString from = m_path + QLatin1String(suffix);
        if (QFile::exists(from))
            QFile::rename(from, aside + QLatin1String(suffix));
    }
    return aside;
}

qint64 SqliteHistoryStore::salvage(const QString& aside) {
    // Read from both ends of the list: damage in the middle loses only the rows it holds.
    // Positions come over as they were; nothing is written into the damaged file.
    std::map<qint64, ClipboardItem> rows;
    for (const char* order : {"ORDER BY position ASC", "ORDER BY position DESC"}) {
        try {
            const SqliteReadConnection reader(aside);
            HistoryEntryTable::read(reader.handle(), order, {},
                                    [&rows](qint64 position, ClipboardItem item) {
                                        rows.try_emplace(position, std::move(item));
                                    });
        } catch (const SqliteFailure&) {
            // The rows read so far are kept; the other end may reach past the damage.
        }
    }
    if (rows.empty())
        return 0;
    try {
        SqliteStatement::exec(m_db, "BEGIN IMMEDIATE");
        SqliteStatement insert(
            m_db, HistoryEntryTable::insertSql("entries", true, HistoryEntryTable::OnConflict::Keep)
                      .c_str());
        qint64 saved = 0;
        for (const auto& [position, item] : rows) {
            HistoryEntryTable::bind(insert, item);
            insert.bindInt(HistoryEntryTable::kPositionParameter, position);
            insert.run();
            saved += sqlite3_changes(m_db);
        }
        SqliteStatement::exec(m_db, "COMMIT");
        return saved;
    } catch (const SqliteFailure& failure) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        qWarning().noquote() << "Entries of the damaged history could not be saved:"
                             << failure.message;
        return 0;
    }
}

qint64 SqliteHistoryStore::readParts(int parts,
                                     const std::function<void(int, ClipboardItem)>& visit) {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("The history database is not open"));
    parts = std::max(parts, 1);
    try {
        qint64 unreadable = 0;
        m_snapshotUsed = readSnapshot(parts, visit);
        if (!m_snapshotUsed) {
            unreadable = HistoryPartsReader::read(m_db, m_path, parts, visit);
            saveSnapshot(); // for the next start
        }
        // The pages cached for the whole read are not needed again; a write reads the few it
        // changes.
        sqlite3_db_release_memory(m_db);
        return unreadable;
    } catch (const SqliteFailure& failure) {
        if (!isDamage(failure.code))
            throw QuilletError(QuilletError::Kind::Storage, failure.message);
        startOver(failure.message);
        throw QuilletError(QuilletError::Kind::Storage, m_notice);
    }
}

bool SqliteHistoryStore::readSnapshot(int parts,
                                      const std::function<void(int, ClipboardItem)>& visit) {
    const std::optional<HistoryStamp> stamp = HistoryEntryTable::stamp(m_db);
    if (!stamp)
        return false;
    const std::shared_ptr<HistorySnapshot> snapshot = HistorySnapshot::open(snapshotPath(), *stamp);
    // Beside the stamp, the snapshot must hold as many entries as the database, and its newest
    // ones must be the database's: a copy of another database's files with the same stamp (the
    // same ancestor, changed as often) is not taken for this one's.
    constexpr int kCheckedNewest = 64;
    if (!snapshot || snapshot->count() != HistoryEntryTable::count(m_db) ||
        !snapshot->newestAre(HistoryEntryTable::newestIds(m_db, kCheckedNewest)))
        return false;
    // A change committed while the snapshot is read (by another program; this one's writers wait
    // for m_mutex) shows in the stamp read again.
    const bool read = HistoryPartsReader::readSnapshot(
        *snapshot, parts, [this, &stamp] { return HistoryEntryTable::stamp(m_db) == stamp; },
        visit);
    snapshot->releaseIndex();
    if (read)
        m_snapshotStale = false;
    return read;
}

QString SqliteHistoryStore::snapshotPath() const {
    return m_path + QStringLiteral("-snapshot");
}

void SqliteHistoryStore::removeSnapshot() {
    QFile::remove(snapshotPath());
    QFile::remove(snapshotPath() + QStringLiteral(".new")); // a write cut short
}

void SqliteHistoryStore::saveSnapshot() {
    if (m_savingSnapshot.exchange(true))
        return; // one is on its way, and reads the database as it is then
    (void)QtConcurrent::run(&m_snapshotWriter, [this] {
        m_savingSnapshot = false;
        writeSnapshot();
    });
}

void SqliteHistoryStore::writeSnapshot() {
    m_snapshotStale = false; // a change from here on marks it stale again
    QString error;
    try {
        SqliteReadConnection reader(m_path);
        sqlite3* db = reader.handle();
        // One read transaction: the texts are those of the stamp read first in it.
        SqliteStatement::exec(db, "BEGIN");
        const auto end =
            qScopeGuard([db] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
        if (const std::optional<HistoryStamp> stamp = HistoryEntryTable::stamp(db)) {
            HistorySnapshot::write(
                snapshotPath(), *stamp,
                [db](const std::function<void(qint64, const ClipboardItem&)>& each) {
                    HistoryEntryTable::read(
                        db, "ORDER BY position", {},
                        [&each](qint64 position, ClipboardItem item) { each(position, item); });
                },
                &error);
        }
    } catch (const SqliteFailure& failure) {
        error = failure.message;
    }
    if (!error.isEmpty()) {
        m_snapshotStale = true;
        qWarning().noquote() << "The snapshot of the history could not be written:" << error;
    }
    BackgroundWork::releaseFreedMemory();
}

bool SqliteHistoryStore::snapshotStale() const {
    return m_snapshotStale;
}

void SqliteHistoryStore::readNewest(int count,
                                    const std::function<void(ClipboardItem item)>& visit) {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("The history database is not open"));
    try {
        HistoryEntryTable::read(
            m_db, "ORDER BY position DESC LIMIT ?1",
            [count](SqliteStatement& select) { select.bindInt(1, count); },
            [&visit](qint64, ClipboardItem item) { visit(std::move(item)); });
    } catch (const SqliteFailure& failure) {
        // Damage is dealt with by the read of the whole list, which follows.
        throw QuilletError(QuilletError::Kind::Storage, failure.message);
    }
}

bool SqliteHistoryStore::reopen() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_db)
            return true;
    }
    try {
        open();
    } catch (const QuilletError&) {
        return false;
    }
    return true;
}

bool SqliteHistoryStore::legacyImported() const {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    try {
        SqliteStatement select(m_db, "SELECT 1 FROM meta WHERE key = 'legacy_list_imported'");
        return select.step();
    } catch (const SqliteFailure&) {
        return false;
    }
}

QCoro::Task<> SqliteHistoryStore::apply(HistoryChanges changes) {
    auto write = QtConcurrent::run(
        &m_writer, [this, changes = std::move(changes)] { return runApply(changes); });
    const QString error = co_await write;
    // The snapshot follows the changes a while later, once for however many come meanwhile.
    if (!m_snapshotTimer.isActive())
        m_snapshotTimer.start();
    if (!error.isEmpty())
        throw QuilletError(QuilletError::Kind::Storage, error);
}

QString SqliteHistoryStore::runApply(const HistoryChanges& changes) {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return QStringLiteral("The history database is not open");
    try {
        SqliteStatement::exec(m_db, "BEGIN IMMEDIATE");
        try {
            if (!changes.imports.empty())
                insertBelow(m_db, changes.imports);
            SqliteSyncTables::keepErasures(m_db, changes.erasures, true);
            if (changes.removeAll) {
                SqliteStatement::exec(m_db, "DELETE FROM entries");
                SqliteSyncTables::forgetAllEntries(m_db);
            }
            if (!changes.removals.isEmpty()) {
                SqliteStatement remove(m_db, "DELETE FROM entries WHERE id = ?1");
                for (const QString& id : changes.removals) {
                    const QByteArray utf8 = id.toUtf8();
                    remove.bind(1, std::string_view(utf8.constData(), size_t(utf8.size())));
                    remove.run();
                }
                SqliteSyncTables::forgetEntries(m_db, changes.removals);
            }
            if (!changes.upserts.empty()) {
                SqliteStatement upsert(
                    m_db, HistoryEntryTable::insertSql("entries", false,
                                                       HistoryEntryTable::OnConflict::Replace)
                              .c_str());
                for (const ClipboardItem& entry : changes.upserts) {
                    HistoryEntryTable::bind(upsert, entry);
                    upsert.run();
                }
            }
            SqliteSyncTables::keepChanges(m_db, changes.syncChanges);
            if (changes.markLegacyImported)
                SqliteStatement::exec(m_db, "INSERT OR REPLACE INTO meta(key, value) "
                                            "VALUES('legacy_list_imported', '1')");
            SqliteStatement::exec(m_db, "COMMIT");
            m_snapshotStale = true;
            // A removed entry's text must not stay behind in the snapshot (the database
            // overwrites what it deletes): the snapshot goes at once, after any being written,
            // which would otherwise put one back, and comes again with the next write, a while
            // later. Rewriting the whole history at every removal would write it again and again
            // while someone tidies it up entry by entry.
            if (changes.removeAll || !changes.removals.isEmpty()) {
                (void)QtConcurrent::run(&m_snapshotWriter, [this] { removeSnapshot(); });
                // Nor in the log: the pages that held it go into the database, where they were
                // overwritten, and the log is emptied. A reader that holds the log back (the
                // snapshot's writer) leaves that to the next removal or checkpoint.
                sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                          nullptr);
            }
        } catch (const SqliteFailure&) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const SqliteFailure& failure) {
        return failure.message;
    }
    return {};
}

QHash<QString, SyncMark> SqliteHistoryStore::readSyncMarks(const QString& target) {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return {};
    try {
        return SqliteSyncTables::readMarks(m_db, target);
    } catch (const SqliteFailure& failure) {
        // Unreadable marks only cost a push of what the service may already have.
        qWarning().noquote() << "Sync marks could not be read:" << failure.message;
        return {};
    }
}

QCoro::Task<> SqliteHistoryStore::writeSyncMarks(QString target, std::vector<SyncMark> marks) {
    return writeInTransaction([target = std::move(target), marks = std::move(marks)](sqlite3* db) {
        SqliteSyncTables::writeMarks(db, target, marks);
    });
}

QList<SyncErasure> SqliteHistoryStore::readSyncErasures() {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return {};
    try {
        return SqliteSyncTables::readErasures(m_db);
    } catch (const SqliteFailure& failure) {
        qWarning().noquote() << "Sync erasures could not be read:" << failure.message;
        return {};
    }
}

QCoro::Task<> SqliteHistoryStore::writeInTransaction(std::function<void(sqlite3*)> work) {
    auto write = QtConcurrent::run(&m_writer, [this, work = std::move(work)] {
        const std::lock_guard lock(m_mutex);
        if (!m_db)
            return QStringLiteral("The history database is not open");
        try {
            SqliteStatement::exec(m_db, "BEGIN IMMEDIATE");
            try {
                work(m_db);
                SqliteStatement::exec(m_db, "COMMIT");
            } catch (const SqliteFailure&) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } catch (const SqliteFailure& failure) {
            return failure.message;
        }
        return QString();
    });
    const QString error = co_await write;
    if (!error.isEmpty())
        throw QuilletError(QuilletError::Kind::Storage, error);
}

QCoro::Task<> SqliteHistoryStore::addSyncErasures(std::vector<SyncErasure> erasures) {
    return writeInTransaction([erasures = std::move(erasures)](sqlite3* db) {
        SqliteSyncTables::keepErasures(db, erasures, false);
    });
}

QCoro::Task<> SqliteHistoryStore::forgetSyncErasures(QStringList ids) {
    return writeInTransaction(
        [ids = std::move(ids)](sqlite3* db) { SqliteSyncTables::forgetErasures(db, ids); });
}

QStringList SqliteHistoryStore::readSyncChanges() {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return {};
    try {
        return SqliteSyncTables::readChanges(m_db);
    } catch (const SqliteFailure& failure) {
        qWarning().noquote() << "Sync changes could not be read:" << failure.message;
        return {};
    }
}

QCoro::Task<> SqliteHistoryStore::forgetSyncChanges(QStringList ids) {
    return writeInTransaction(
        [ids = std::move(ids)](sqlite3* db) { SqliteSyncTables::forgetChanges(db, ids); });
}

std::optional<qint64> SqliteHistoryStore::readSyncInStep(const QString& target) {
    const std::lock_guard lock(m_mutex);
    if (!m_db)
        return std::nullopt;
    try {
        return SqliteSyncTables::readInStep(m_db, target);
    } catch (const SqliteFailure&) {
        return std::nullopt;
    }
}

QCoro::Task<> SqliteHistoryStore::writeSyncInStep(QString target, qint64 micros) {
    return writeInTransaction([target = std::move(target), micros](sqlite3* db) {
        SqliteSyncTables::writeInStep(db, target, micros);
    });
}

bool SqliteHistoryStore::readOnly(const QString& path,
                                  const std::function<void(ClipboardItem)>& visit) {
    if (!QFileInfo(path).isFile())
        return false;
    try {
        const SqliteReadConnection reader(path);
        HistoryEntryTable::read(reader.handle(), "ORDER BY position DESC", {},
                                [&visit](qint64, ClipboardItem item) { visit(std::move(item)); });
    } catch (const SqliteFailure& failure) {
        throw QuilletError(QuilletError::Kind::Storage, failure.message);
    }
    return true;
}

} // namespace quillet

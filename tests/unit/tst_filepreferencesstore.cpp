/*
 * Tests for FilePreferencesStore, which keeps integers, booleans, strings and string lists by key
 * in a folder, one file per key named after it. setValue and remove return tasks that the tests
 * finish with testing::waitFor, while reads answer at once, even for writes still in flight. A new
 * store on the same folder reads only what reached disk. Failures arrive as QuilletError: Format
 * for a value of another type, Storage for a damaged file, and an error for keys that could leave
 * the folder.
 */
#include "core/QuilletError.h"
#include "services/FilePreferencesStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "WaitFor.h"

using namespace quillet;

class TestFilePreferencesStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesSurviveReopening() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/prefs");
        // The list holds an empty string and a character outside the BMP, four bytes in UTF-8.
        StoredStringList list = StoredStringList::fromStrings(
            {QStringLiteral("{\"a\":1}"), QString(), QStringLiteral("ünïcödé \U0001F600")});
        {
            // This store is destroyed at the end of the block, so the checks below see only what
            // reached disk.
            FilePreferencesStore store(path);
            testing::waitFor(store.setValue(QStringLiteral("n"), qint64(-42)));
            testing::waitFor(store.setValue(QStringLiteral("b"), true));
            testing::waitFor(store.setValue(QStringLiteral("s"), QStringLiteral("x\ny")));
            testing::waitFor(store.setValue(QStringLiteral("l"), list));
            // A key written then removed must read back as absent, like a key never written.
            testing::waitFor(store.setValue(QStringLiteral("gone"), true));
            testing::waitFor(store.remove(QStringLiteral("gone")));
        }
        FilePreferencesStore store(path);
        QCOMPARE(store.intValue(QStringLiteral("n")), std::optional<qint64>(-42));
        QCOMPARE(store.boolValue(QStringLiteral("b")), std::optional<bool>(true));
        QCOMPARE(store.stringValue(QStringLiteral("s")),
                 std::optional<QString>(QStringLiteral("x\ny")));
        QCOMPARE(store.stringListValue(QStringLiteral("l"))->toStringList(), list.toStringList());
        QVERIFY(!store.contains(QStringLiteral("gone")));
        QVERIFY(!store.contains(QStringLiteral("never")));
        // path is the folder here; group and others must not be able to read it.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }

    void deferredListsStreamToDisk_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("several chunks") << 3000; // about 3 MB: crosses the writer's chunk size
    }
    // Element i is i % 2000 copies of one letter followed by the digits of i, so each is unique
    // and lengths run up to about 2 KB.
    void deferredListsStreamToDisk() {
        QFETCH(int, count);
        const auto element = [](qsizetype i) {
            return std::string(size_t(i % 2000), char('a' + i % 26)) + std::to_string(i);
        };
        QTemporaryDir dir;
        FilePreferencesStore store(dir.path());
        // The deferred list is given only its count; its callback appends element i to out when
        // called with i.
        auto list = StoredStringList::deferred(
            count, [&element](qsizetype i, std::string& out) { out += element(i); });
        auto write = store.setValue(QStringLiteral("list"), list);
        // Read back while the write may still be in flight, then from disk.
        QCOMPARE(store.stringListValue(QStringLiteral("list"))->size(), count);
        testing::waitFor(std::move(write));
        FilePreferencesStore reopened(dir.path());
        const auto stored = reopened.stringListValue(QStringLiteral("list"));
        QVERIFY(stored);
        QCOMPARE(stored->size(), count);
        qsizetype i = 0;
        bool same = true;
        stored->forEach([&](std::string_view s) { same = same && s == element(i++); });
        QVERIFY(same);
        // The list read from disk also compares equal to the deferred one it came from.
        QCOMPARE(*stored, list);
    }

    void wrongTypeIsAFormatError() {
        QTemporaryDir dir;
        FilePreferencesStore store(dir.path());
        testing::waitFor(store.setValue(QStringLiteral("k"), QStringLiteral("text")));
        try {
            store.intValue(QStringLiteral("k"));
            QFAIL("expected an error");
        } catch (const QuilletError& e) {
            QCOMPARE(e.kind(), QuilletError::Kind::Format);
        }
    }

    // Key k lives in k.pref, so writing that file directly plants a damaged value: empty,
    // unrelated JSON, or two hand-built files named for their damage.
    void damagedFilesAreStorageErrors_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("foreign") << QByteArray("{\"retention_days\": 30}");
        QByteArray truncated("QPRF\x01\x03\0\0", 8);
        truncated.append("\x10\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
        truncated.append("short");
        QTest::newRow("truncated") << truncated;
        QByteArray badList("QPRF\x01\x04\0\0", 8);
        badList.append("\x04\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 16);
        badList.append("\x09\0\0\0", 4);
        QTest::newRow("list length past end") << badList;
    }
    void damagedFilesAreStorageErrors() {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        QFile file(dir.path() + QStringLiteral("/k.pref"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        FilePreferencesStore store(dir.path());
        try {
            // A damaged file throws Storage, set apart from the Format error of a well-formed
            // value of the wrong type.
            store.value(QStringLiteral("k"));
            QFAIL("expected an error");
        } catch (const QuilletError& e) {
            QCOMPARE(e.kind(), QuilletError::Kind::Storage);
        }
    }

    void keysCannotLeaveTheFolder_data() {
        QTest::addColumn<QString>("key");
        // Rejected: separators and .., empty, a leading dot or dash, spaces, control characters,
        // non-ASCII, and 129 characters, one past the 128 that plainKeysAreKept accepts.
        for (const char* key : {"../escape", "a/b", "", ".hidden", "with space", "-dash", "line\n"})
            QTest::newRow(key) << QString::fromLatin1(key);
        QTest::newRow("129 characters") << QString(129, QLatin1Char('k'));
        QTest::newRow("beyond ASCII") << QStringLiteral("caf\u00e9");
    }
    void keysCannotLeaveTheFolder() {
        QFETCH(QString, key);
        QTemporaryDir dir;
        FilePreferencesStore store(dir.path() + QStringLiteral("/p"));
        QVERIFY_THROWS_EXCEPTION(QuilletError, store.value(key));
        QVERIFY_THROWS_EXCEPTION(QuilletError, testing::waitFor(store.setValue(key, true)));
        // After the failed read and write the temporary folder holds only the store's folder p, so
        // nothing was created beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({"p"}));
    }

    void plainKeysAreKept_data() {
        QTest::addColumn<QString>("key");
        for (const char* key : {"k", "_x", "9", "clipboard_seed_cleared_v1", "a.b-c_d"})
            QTest::newRow(key) << QString::fromLatin1(key);
        QTest::newRow("128 characters") << QString(128, QLatin1Char('k'));
    }
    void plainKeysAreKept() {
        QFETCH(QString, key);
        QTemporaryDir dir;
        {
            FilePreferencesStore store(dir.path());
            testing::waitFor(store.setValue(key, QStringLiteral("v")));
        }
        FilePreferencesStore reopened(dir.path());
        QCOMPARE(reopened.stringValue(key), std::optional<QString>(QStringLiteral("v")));
    }

    void queuedWritesCoalesceAndReadTheirOwnWrites() {
        QTemporaryDir dir;
        FilePreferencesStore store(dir.path());
        std::vector<QCoro::Task<>> writes;
        // Fifty writes are queued without waiting, and each read right after must already see its
        // own value.
        for (qint64 i = 1; i <= 50; ++i) {
            writes.push_back(store.setValue(QStringLiteral("counter"), i));
            QCOMPARE(store.intValue(QStringLiteral("counter")), std::optional<qint64>(i));
        }
        for (auto& w : writes)
            testing::waitFor(std::move(w));
        // However the writes were merged, the file left on disk holds the last value, 50.
        FilePreferencesStore reopened(dir.path());
        QCOMPARE(reopened.intValue(QStringLiteral("counter")), std::optional<qint64>(50));
    }

    void staleTemporariesAreCleared() {
        QTemporaryDir dir;
        // A leftover temporary named after a key's file; opening the store must delete it.
        QFile stale(dir.path() + QStringLiteral("/k.pref.tmp-123"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        FilePreferencesStore store(dir.path());
        QVERIFY(!QFile::exists(stale.fileName()));
    }

    void unwritableFolderFailsTheWrite() {
        // Root ignores file permissions, so the write would succeed.
        if (geteuid() == 0)
            QSKIP("root writes everywhere");
        QTemporaryDir dir;
        FilePreferencesStore store(dir.path() + QStringLiteral("/p"));
        // The folder exists before it is made read-and-enter only; the next write must then fail
        // with QuilletError from its task.
        QFile::setPermissions(dir.path() + QStringLiteral("/p"),
                              QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY_THROWS_EXCEPTION(QuilletError,
                                 testing::waitFor(store.setValue(QStringLiteral("k"), true)));
    }
};

QTEST_GUILESS_MAIN(TestFilePreferencesStore)
#include "tst_filepreferencesstore.moc"

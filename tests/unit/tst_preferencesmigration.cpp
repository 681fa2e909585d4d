/*
 * Tests the move of preferences from a folder of one file per key into a single INI settings file.
 * Each test builds fresh paths in a temporary directory and seeds the folder with
 * writeEarlierPreference. It then opens an IniPreferencesStore given both paths, and the store's
 * construction carries out the move. IniPreferencesStore::readOnly and
 * LegacyPreferencesFolder::readOnly read values without moving anything. The tests check which
 * values land in the file, which folder files are deleted, and which failures are logged or
 * thrown.
 */
#include "EarlierPreferenceFiles.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "services/IniPreferencesFile.h"
#include "services/IniPreferencesStore.h"
#include "services/LegacyPreferencesFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using Value = PreferencesStore::Value;

namespace {

// What an earlier version kept, of every type and shape.
std::vector<std::pair<QString, Value>> earlierValues() {
    // The list holds both an empty StoredStringList and one that contains a single empty string,
    // so the move must keep those two apart. It also holds an empty QString, text with newlines,
    // quotes and characters outside the Basic Multilingual Plane, and list items that contain
    // commas, so escaping is exercised.
    return {
        {QStringLiteral("retention_days"), qint64(14)},
        {QStringLiteral("negative"), qint64(-5)},
        {QStringLiteral("multi_device_sync_enabled"), true},
        {QStringLiteral("launch_at_startup_enabled"), false},
        {QStringLiteral("supabase_url"), QStringLiteral("https://example.supabase.co")},
        {QStringLiteral("passphrase_hint"), QStringLiteral("1234")},
        {QStringLiteral("sync_email"), QString()},
        {QStringLiteral("unicode"), QStringLiteral("ünï \U0001F600\nsecond line, \"quoted\"")},
        {QStringLiteral("overlay_hotkey"),
         QStringLiteral("{\"keyCode\":17,\"modifiers\":[\"meta\",\"shift\"]}")},
        {QStringLiteral("paste_key_rules"),
         StoredStringList::fromStrings({QStringLiteral("xterm=ctrl+shift+v"), QString()})},
        {QStringLiteral("clipboard_boards_v1"),
         StoredStringList::fromStrings({QStringLiteral("{\"id\":\"b1\",\"name\":\"Work, home\"}"),
                                        QStringLiteral("{\"id\":\"b2\",\"name\":\"ä\\nb\"}")})},
        {QStringLiteral("empty_list"), StoredStringList()},
        {QStringLiteral("one_empty_text"), StoredStringList::fromStrings({QString()})},
    };
}

// Writes each earlier value as its own file in the folder, so every test starts from the full set
// of types.
void seed(const QString& folder) {
    for (const auto& [key, value] : earlierValues())
        writeEarlierPreference(folder, key, value);
}

// dir is declared first, so it is constructed before the two path initialisers call dir.filePath.
// Neither path is created on disk here.
struct Paths {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("quillet.conf"));
    QString folder = dir.filePath(QStringLiteral("preferences"));
};

} // namespace

class TestPreferencesMigration final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every value arrives once, of its own type; the folder goes; read-only readers see the
    // same values before and after, without moving anything themselves.
    void everyValueMovesOnce() {
        // Before any store exists, readOnly must already return every value from the folder.
        Paths paths;
        seed(paths.folder);
        for (const auto& [key, value] : earlierValues())
            QVERIFY2(IniPreferencesStore::readOnly(paths.file, paths.folder, key) == value,
                     qPrintable(key));
        // Reading through readOnly alone must not create the settings file.
        QVERIFY(!QFile::exists(paths.file));
        {
            // The block ends the store's life before the disk is inspected, so the folder removal
            // and file contents checked below are already complete.
            IniPreferencesStore store(paths.file, paths.folder);
            for (const auto& [key, value] : earlierValues())
                QVERIFY2(store.value(key) == value, qPrintable(key));
        }
        QVERIFY(!QFileInfo::exists(paths.folder));
        // The migrated flag, together with an entry count equal to the seeded count, shows that
        // each value was written exactly once and nothing was added.
        const IniPreferencesFile::Contents contents = IniPreferencesFile::read(paths.file);
        QVERIFY(contents.migrated);
        QCOMPARE(contents.entries.size(), earlierValues().size());
        // A second store, opened after the folder is gone, must read the same values from the file
        // alone.
        const IniPreferencesStore reopened(paths.file, paths.folder);
        for (const auto& [key, value] : earlierValues()) {
            QVERIFY2(reopened.value(key) == value, qPrintable(key));
            QVERIFY(IniPreferencesStore::readOnly(paths.file, paths.folder, key) == value);
        }
    }

    // A value the settings file holds already was set later than the folder's: it stays.
    void settingsFileValuesWin() {
        Paths paths;
        // The folder holds 14 and "old"; the store opened next, without a folder path, writes 90
        // into the file first.
        writeEarlierPreference(paths.folder, QStringLiteral("retention_days"), qint64(14));
        writeEarlierPreference(paths.folder, QStringLiteral("passphrase_hint"),
                               QStringLiteral("old"));
        {
            IniPreferencesStore newer(paths.file);
            testing::waitFor(newer.setValue(QStringLiteral("retention_days"), qint64(90)));
        }
        // Opening with the folder keeps the file's 90 and fills in the hint "old", which the file
        // lacked.
        const IniPreferencesStore store(paths.file, paths.folder);
        QCOMPARE(store.intValue(QStringLiteral("retention_days")), std::optional<qint64>(90));
        QCOMPARE(store.stringValue(QStringLiteral("passphrase_hint")),
                 std::optional<QString>(QStringLiteral("old")));
    }

    // Killed after the settings file was written whole, before the folder was gone: the next
    // start removes what is left, and applies none of it again; a file that is no preference
    // stays, with its folder.
    void aFolderLeftBehindIsRemoved() {
        // The first store performs the whole move and then sets retention to 1, so the file is
        // already marked as migrated.
        Paths paths;
        seed(paths.folder);
        {
            IniPreferencesStore store(paths.file, paths.folder);
            testing::waitFor(store.setValue(QStringLiteral("retention_days"), qint64(1)));
        }
        // The folder is rebuilt after the move: a changed value, a key that never moved, an
        // interrupted temporary write and an unrelated text file.
        writeEarlierPreference(paths.folder, QStringLiteral("retention_days"), qint64(14));
        writeEarlierPreference(paths.folder, QStringLiteral("left_over"), true);
        QFile stale(paths.folder + QStringLiteral("/retention_days.pref.tmp-1234"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QFile notes(paths.folder + QStringLiteral("/notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();

        // Because the file is already migrated, folder values are not applied: retention stays 1
        // rather than 14, and left_over never appears.
        const IniPreferencesStore store(paths.file, paths.folder);
        QCOMPARE(store.intValue(QStringLiteral("retention_days")), std::optional<qint64>(1));
        QVERIFY(!store.contains(QStringLiteral("left_over")));
        // The .pref files and the temporary file are deleted, but notes.txt is kept, so the folder
        // itself stays.
        QCOMPARE(QDir(paths.folder).entryList(QDir::Files), QStringList({"notes.txt"}));
    }

    // A damaged file of the folder is reported and left out; the others move.
    void damagedEarlierFilesAreLeftOut_data() {
        // Each row is a byte layout that the earlier-file reader must refuse. The row name states
        // the case.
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
        QByteArray unknownType("QPRF\x01\x09\0\0", 8);
        unknownType.append(16, '\0');
        QTest::newRow("unknown type") << unknownType;
    }
    void damagedEarlierFilesAreLeftOut() {
        QFETCH(QByteArray, contents);
        Paths paths;
        // A valid neighbour file shows that one damaged file does not stop the others from moving.
        writeEarlierPreference(paths.folder, QStringLiteral("good"), qint64(3));
        QFile damaged(paths.folder + QStringLiteral("/k.pref"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(contents);
        damaged.close();
        try {
            // Read directly, the damaged file must raise a QuilletError of kind Storage rather
            // than return a value.
            LegacyPreferencesFolder::readOnly(paths.folder, QStringLiteral("k"));
            QFAIL("a damaged file was read");
        } catch (const QuilletError& e) {
            QCOMPARE(e.kind(), QuilletError::Kind::Storage);
        }

        // The migration must log a warning that names k.pref and says it is damaged. QTest fails
        // the test if no such message arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("k\\.pref.*damaged")));
        const IniPreferencesStore store(paths.file, paths.folder);
        QCOMPARE(store.intValue(QStringLiteral("good")), std::optional<qint64>(3));
        QVERIFY(!store.contains(QStringLiteral("k")));
        // The folder is removed even though one of its files could not be read.
        QVERIFY(!QFileInfo::exists(paths.folder));
    }

    // When the settings file cannot be read, nothing is written over it and the folder stays.
    void anUnreadableSettingsFileKeepsTheFolder() {
        Paths paths;
        seed(paths.folder);
        // A directory at the settings-file path makes that path unreadable as a file.
        QVERIFY(QDir().mkpath(paths.file));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stay there")));
        const IniPreferencesStore store(paths.file, paths.folder);
        // The store still constructs, but reading a value throws.
        QVERIFY_THROWS_EXCEPTION(QuilletError, store.value(QStringLiteral("retention_days")));
        // Every seeded folder file is still present, so nothing was lost when the move could not
        // go ahead.
        QCOMPARE(LegacyPreferencesFolder::files(paths.folder).size(), earlierValues().size());
        QVERIFY(QFileInfo(paths.file).isDir());
    }
};

QTEST_GUILESS_MAIN(TestPreferencesMigration)
#include "tst_preferencesmigration.moc"

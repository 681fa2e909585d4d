#include "DiskHistoryStack.h"
#include "EarlierPreferenceFiles.h"
#include "services/IniPreferencesFile.h"
#include "services/LegacyPreferencesFolder.h"
#include "services/StoredStringList.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <map>

using namespace quillet;

namespace {

// Loads the history the way start-up does and returns its ids, newest first.
QStringList loadIds(const QString& dir) {
    testing::DiskHistoryStack stack(dir);
    stack.start();
    const auto& repo = stack.repo;
    QStringList ids;
    for (const auto& item : repo.items()) {
        if (!item.text() || !item.text()->startsWith(item.id() + QLatin1Char(' ')))
            qFatal("entry %s holds the wrong text", qPrintable(item.id()));
        ids << item.id();
    }
    return ids;
}

// Writes the list an earlier version kept in its preferences folder: "old-N" (newest) to "old-1".
void seedEarlierList(const QString& dir, int count) {
    const QString folder = dir + QStringLiteral("/prefs");
    StoredStringList list;
    for (int n = count; n >= 1; --n) {
        const QString id = QStringLiteral("old-%1").arg(n);
        list.append(ClipboardItem({.id = id,
                                   .createdAt = SystemClock::instance().now(),
                                   .text = id + QStringLiteral(" from the earlier version")})
                        .toJsonText());
    }
    testing::writeEarlierPreference(folder, QStringLiteral("clipboard_items_v1"), list);
    testing::writeEarlierPreference(folder, QStringLiteral("clipboard_seed_cleared_v1"), true);
}

// Files beside the settings file that a write killed between writing and renaming left.
QStringList staleTemporaries(const QString& dir) {
    const QRegularExpression temporary(QStringLiteral("^quillet\\.conf\\.[A-Za-z0-9]{6}$"));
    return QDir(dir).entryList(QDir::Files).filter(temporary);
}

using Values = std::map<QString, PreferencesStore::Value>;

// Preferences of every type and shape under many keys, as an earlier version kept them.
Values seedEarlierPreferences(const QString& folder, int keys) {
    Values values;
    for (int i = 0; i < keys; ++i) {
        const QString key = QStringLiteral("key_%1").arg(i);
        switch (i % 4) {
        case 0:
            values.emplace(key, qint64(i) * 7919 - 5000);
            break;
        case 1:
            values.emplace(key, i % 3 == 0);
            break;
        case 2:
            values.emplace(key, QStringLiteral("%1, \"quoted\"\nünï \U0001F600").arg(i));
            break;
        default: {
            QStringList items;
            for (int j = 0; j < i % 5; ++j)
                items << (j == 1 ? QString() : QStringLiteral("item %1,%2").arg(i).arg(j));
            values.emplace(key, StoredStringList::fromStrings(items));
        }
        }
    }
    QStringList big;
    for (int j = 0; j < 3000; ++j)
        big << QStringLiteral("{\"id\":\"%1\",\"text\":\"a longer entry, line\\nbreak\"}").arg(j);
    values.emplace(QStringLiteral("big_list"), StoredStringList::fromStrings(big));
    for (const auto& [key, value] : values)
        testing::writeEarlierPreference(folder, key, value);
    return values;
}

// Where the values are after a kill: while the settings file does not hold the mark, the folder
// is whole and the file holds none of them; once it does, the file holds each exactly once, and
// what is left of the folder is unchanged. Returns what is wrong, or nothing.
QString misplaced(const QString& file, const QString& folder, const Values& expected, bool* moved) {
    const IniPreferencesFile::Contents contents = IniPreferencesFile::read(file);
    if (!contents.unreadable.isEmpty() || contents.damaged)
        return QStringLiteral("the settings file is unreadable or damaged");
    *moved = contents.migrated;
    std::map<QString, PreferencesStore::Value> left;
    for (auto& old : LegacyPreferencesFolder::files(folder)) {
        if (!old.value)
            return QStringLiteral("%1 is damaged").arg(old.path);
        left.emplace(old.key, *old.value);
    }
    for (const auto& [key, value] : left) {
        if (expected.at(key) != value)
            return QStringLiteral("%1 changed in the folder").arg(key);
    }
    if (!contents.migrated) {
        if (left.size() != expected.size())
            return QStringLiteral("%1 of %2 files left before the settings file was written")
                .arg(left.size())
                .arg(expected.size());
        return contents.entries.empty() ? QString()
                                        : QStringLiteral("values in an unmarked settings file");
    }
    if (contents.entries.size() != expected.size())
        return QStringLiteral("%1 values in the settings file").arg(contents.entries.size());
    for (const auto& [key, value] : expected) {
        const auto it = contents.entries.find(key);
        if (it == contents.entries.end() || !it->second.problem.isEmpty() ||
            it->second.value != value)
            return QStringLiteral("%1 is not in the settings file as it was").arg(key);
    }
    return {};
}

// Runs the writer on the folder until it has committed something (or started, when
// `untilStarted`), waits a random moment and kills it. Returns the last entry it committed.
qint64 runAndKill(const QString& dir, int minWaitMs, int maxWaitMs) {
    QProcess writer;
    writer.start(QStringLiteral(CRASH_WRITER), {dir});
    if (!writer.waitForStarted())
        qFatal("the writer did not start");
    QTest::qWait(int(QRandomGenerator::global()->bounded(minWaitMs, maxWaitMs)));
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished(10000);
    qint64 lastCommitted = 0;
    for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
        if (line.startsWith("committed "))
            lastCommitted = line.mid(10).toLongLong();
    }
    return lastCommitted;
}

} // namespace

class TestCrashSafety final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriterNeverLosesCompletedWrites() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Any warning while loading (an unreadable store or entry) fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        auto* random = QRandomGenerator::global();
        const int rounds = 25;
        for (int round = 0; round < rounds; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(CRASH_WRITER), {dir.path()});
            QVERIFY(writer.waitForStarted());
            QVERIFY2(writer.waitForReadyRead(20000), "the writer committed nothing");
            QTest::qWait(int(random->bounded(5, 250)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));

            qint64 lastCommitted = 0;
            for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
                if (line.startsWith("committed "))
                    lastCommitted = line.mid(10).toLongLong();
            }
            QVERIFY(lastCommitted > 0);

            const QStringList ids = loadIds(dir.path());
            QVERIFY2(ids.size() >= lastCommitted,
                     qPrintable(QStringLiteral("round %1: %2 entries loaded, %3 committed")
                                    .arg(round)
                                    .arg(ids.size())
                                    .arg(lastCommitted)));
            for (qsizetype i = 0; i < ids.size(); ++i)
                QCOMPARE(ids[i], QStringLiteral("entry-%1").arg(ids.size() - i));
        }
        QVERIFY(staleTemporaries(dir.path()).isEmpty());
    }

    // The first start of this version moves the earlier list into the database. Killed at any
    // moment of that (or of the captures right after it), no entry is lost or doubled.
    void killedImportLosesNothing() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const int earlier = 20000;
        for (int round = 0; round < 16; ++round) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            seedEarlierList(dir.path(), earlier);
            const qint64 committed = runAndKill(dir.path(), 2, 250);

            const QStringList ids = loadIds(dir.path());
            const QString context = QStringLiteral("round %1: %2 entries, %3 committed")
                                        .arg(round)
                                        .arg(ids.size())
                                        .arg(committed);
            QVERIFY2(ids.size() >= earlier + committed, qPrintable(context));
            const qsizetype captured = ids.size() - earlier;
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const QString expected = i < captured
                                             ? QStringLiteral("entry-%1").arg(captured - i)
                                             : QStringLiteral("old-%1").arg(ids.size() - i);
                QVERIFY2(ids[i] == expected,
                         qPrintable(context + QStringLiteral(" at ") + QString::number(i) +
                                    QLatin1Char(' ') + ids[i]));
            }
            // Loaded once more: the earlier list is gone and nothing was imported twice.
            QCOMPARE(loadIds(dir.path()), ids);
            QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/prefs")));
            QVERIFY(!IniPreferencesFile::read(dir.path() + QStringLiteral("/quillet.conf"))
                         .entries.contains(QStringLiteral("clipboard_items_v1")));
        }
    }

    // The first start of this version moves the earlier preferences folder into the settings
    // file. Killed at any moment of that, again and again, every value is in one place or the
    // other, the folder goes only once the file holds everything, and a last run completes it.
    void killedMoveOfPreferencesLosesNothing() {
        const int keys = 1500;
        auto* random = QRandomGenerator::global();
        const auto run = [](const QString& file, const QString& folder, qint64 killAfterUs) {
            QProcess mover;
            mover.start(QStringLiteral(PREFERENCES_MOVER), {file, folder});
            if (!mover.waitForStarted() || !mover.waitForReadyRead(20000))
                qFatal("the mover did not start");
            if (killAfterUs >= 0) {
                QThread::usleep(quint64(killAfterUs));
                ::kill(pid_t(mover.processId()), SIGKILL);
            }
            mover.waitForFinished(20000);
            const QByteArray output = mover.readAllStandardOutput();
            const qsizetype at = output.indexOf("moved in ");
            return at < 0 ? qint64(-1) : output.mid(at + 9).split(' ').first().toLongLong();
        };
        qint64 tookMs = 0;
        {
            QTemporaryDir dir;
            seedEarlierPreferences(dir.filePath(QStringLiteral("preferences")), keys);
            tookMs = run(dir.filePath(QStringLiteral("quillet.conf")),
                         dir.filePath(QStringLiteral("preferences")), -1);
            QVERIFY(tookMs >= 0);
        }
        int before = 0, partly = 0, after = 0;
        for (int round = 0; round < 10; ++round) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("quillet.conf"));
            const QString folder = dir.filePath(QStringLiteral("preferences"));
            const Values expected = seedEarlierPreferences(folder, keys);
            for (int kill = 0; kill < 6; ++kill) {
                const qint64 us = qint64(random->bounded(quint32(tookMs * 1200 + 2000)));
                const bool finished = run(file, folder, us) >= 0;
                bool moved = false;
                const QString wrong = misplaced(file, folder, expected, &moved);
                QVERIFY2(wrong.isEmpty(),
                         qPrintable(QStringLiteral("round %1, kill %2 after %3 us: %4")
                                        .arg(round)
                                        .arg(kill)
                                        .arg(us)
                                        .arg(wrong)));
                const bool folderLeft = QFileInfo::exists(folder);
                (moved ? (folderLeft ? partly : after) : before) += 1;
                if (finished)
                    break;
            }
            QVERIFY(run(file, folder, -1) >= 0);
            bool moved = false;
            QCOMPARE(misplaced(file, folder, expected, &moved), QString());
            QVERIFY(moved);
            QVERIFY(!QFileInfo::exists(folder));
            QVERIFY(staleTemporaries(dir.path()).isEmpty());
        }
        qInfo("kills before the settings file was written: %d, while the folder was removed: %d, "
              "after: %d (a whole move takes %lld ms)",
              before, partly, after, tookMs);
        QVERIFY(before > 0 && partly + after > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

#include "DiskHistoryStack.h"
#include "services/StoredStringList.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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

// Writes the list an earlier version kept in the preferences: "old-N" (newest) to "old-1".
void seedEarlierList(const QString& dir, int count) {
    FilePreferencesStore prefs(dir + QStringLiteral("/prefs"));
    StoredStringList list;
    for (int n = count; n >= 1; --n) {
        const QString id = QStringLiteral("old-%1").arg(n);
        list.append(ClipboardItem({.id = id,
                                   .createdAt = SystemClock::instance().now(),
                                   .text = id + QStringLiteral(" from the earlier version")})
                        .toJsonText());
    }
    testing::waitFor(prefs.setValue(QStringLiteral("clipboard_items_v1"), std::move(list)));
    testing::waitFor(prefs.setValue(QStringLiteral("clipboard_seed_cleared_v1"), true));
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
        QVERIFY(QDir(dir.path() + QStringLiteral("/prefs"))
                    .entryList({QStringLiteral("*.tmp-*")})
                    .isEmpty());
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
            QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/prefs/clipboard_items_v1.pref")));
        }
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

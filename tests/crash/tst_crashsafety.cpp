#include "DiskHistoryStack.h"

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
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"

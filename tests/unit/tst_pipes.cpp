#include "WaitFor.h"
#include "nativehost/PipeReader.h"
#include "nativehost/PipeWriter.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

using namespace quillet;
using namespace std::chrono_literals;

namespace {

struct Pipe {
    Pipe() { QVERIFY(::pipe2(fds, O_CLOEXEC) == 0); }
    int fds[2] = {-1, -1};
};

QByteArray pattern(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7919) >> 3);
    return data;
}

} // namespace

// Clipboard data crosses pipes between programs; both ends run on the one event loop.
class TestPipes final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Far more than a pipe holds: if either end blocked, the loop would never get to the other.
    void largeTransferOnOneLoop_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("24 MB") << qsizetype(24 * 1024 * 1024);
    }
    void largeTransferOnOneLoop() {
        QFETCH(qsizetype, size);
        Pipe pipe;
        const QByteArray data = pattern(size);
        QObject owner;
        QPointer<PipeWriter> writer(new PipeWriter(pipe.fds[1], data, &owner));
        const auto read = testing::waitFor(PipeReader::readAll(pipe.fds[0], size + 1, 5s));
        QVERIFY(read.data.has_value());
        QCOMPARE(read.data->size(), size);
        QVERIFY(*read.data == data);
        QTRY_VERIFY(!writer); // the writer closes its end and goes away
    }

    // A sender that sends too much (which the caller learns), or stalls without closing, gives
    // no data.
    void failedTransfers() {
        {
            Pipe pipe;
            QObject owner;
            new PipeWriter(pipe.fds[1], pattern(100'000), &owner);
            const auto read = testing::waitFor(PipeReader::readAll(pipe.fds[0], 99'999, 5s));
            QVERIFY(!read.data);
            QVERIFY(read.tooLarge);
        }
        {
            Pipe pipe;
            QCOMPARE(::write(pipe.fds[1], "partial", 7), 7);
            const auto read = testing::waitFor(PipeReader::readAll(pipe.fds[0], 1000, 100ms));
            QVERIFY(!read.data);
            QVERIFY(!read.tooLarge);
            ::close(pipe.fds[1]);
        }
    }

    // Two types of one copy read side by side from a program that never finishes one of them:
    // once the other has come, the silent one is given up within the short wait, not the long
    // one, while a type still arriving is read to its end.
    void silentTypeDoesNotHoldUpTheOthers() {
        Pipe served, silent, slow;
        QCOMPARE(::write(silent.fds[1], "<b>", 3), 3); // starts, then says nothing more
        QObject owner;
        new PipeWriter(served.fds[1], QByteArray("the text"), &owner);
        PipeTransferGroup group{200ms, {}};
        QElapsedTimer clock;
        clock.start();
        auto servedRead = PipeReader::readAll(served.fds[0], 1000, 5s, &group);
        auto silentRead = PipeReader::readAll(silent.fds[0], 1000, 5s, &group);
        auto slowRead = PipeReader::readAll(slow.fds[0], 1000, 5s, &group);
        const auto text = testing::waitFor(std::move(servedRead));
        QCOMPARE(text.data, std::optional<QByteArray>("the text"));
        group.hurry();
        // The slow type keeps sending, more often than the short wait.
        QTimer drip;
        int drops = 0;
        connect(&drip, &QTimer::timeout, &owner, [&] {
            if (++drops <= 5) {
                QCOMPARE(::write(slow.fds[1], "x", 1), 1);
            } else {
                drip.stop();
                ::close(slow.fds[1]);
                slow.fds[1] = -1;
            }
        });
        drip.start(100);
        QVERIFY(!testing::waitFor(std::move(silentRead)).data);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(testing::waitFor(std::move(slowRead)).data, std::optional<QByteArray>("xxxxx"));
        ::close(silent.fds[1]);
    }

    // A reader that goes away ends the transfer, not the program (no SIGPIPE).
    void readerGoneAway() {
        Pipe pipe;
        QObject owner;
        QPointer<PipeWriter> writer(new PipeWriter(pipe.fds[1], pattern(4 * 1024 * 1024), &owner));
        ::close(pipe.fds[0]);
        QTRY_VERIFY(!writer);
    }
};

QTEST_GUILESS_MAIN(TestPipes)
#include "tst_pipes.moc"

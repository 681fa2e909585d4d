#include "WaitFor.h"
#include "nativehost/PipeReader.h"
#include "nativehost/PipeWriter.h"

#include <QPointer>
#include <QTest>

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
        QVERIFY(read.has_value());
        QCOMPARE(read->size(), size);
        QVERIFY(*read == data);
        QTRY_VERIFY(!writer); // the writer closes its end and goes away
    }

    // A sender that sends too much, or stalls without closing, gives no data.
    void failedTransfers() {
        {
            Pipe pipe;
            QObject owner;
            new PipeWriter(pipe.fds[1], pattern(100'000), &owner);
            QVERIFY(!testing::waitFor(PipeReader::readAll(pipe.fds[0], 99'999, 5s)));
        }
        {
            Pipe pipe;
            QCOMPARE(::write(pipe.fds[1], "partial", 7), 7);
            QVERIFY(!testing::waitFor(PipeReader::readAll(pipe.fds[0], 1000, 100ms)));
            ::close(pipe.fds[1]);
        }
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

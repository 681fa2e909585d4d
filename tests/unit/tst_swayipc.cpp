#include "core/QuilletError.h"
#include "nativehost/SwayIpcFrames.h"
#include "nativehost/SwayWindowPlacer.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;

namespace {

using Messages = QList<QPair<quint32, QByteArray>>;

// A header as sway writes it on this (little-endian) machine.
QByteArray header(quint32 length, quint32 type) {
    QByteArray out("i3-ipc");
    for (const quint32 word : {length, type}) {
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((word >> shift) & 0xff));
    }
    return out;
}

// sway's end of the socket: takes one connection and keeps what arrives as whole messages.
class SwayStandIn final : public QObject {
public:
    explicit SwayStandIn(const QString& path) {
        QLocalServer::removeServer(path);
        QVERIFY(m_server.listen(path));
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QLocalSocket::readyRead, this, [this] {
                m_frames.append(m_client->readAll());
                while (auto message = m_frames.next())
                    received.append({message->type, message->payload});
            });
        });
    }
    void sendEvent(const QByteArray& json) {
        QTRY_VERIFY(m_client);
        m_client->write(SwayIpcFrames::encode(SwayIpcFrames::kWindowEvent, json));
    }
    Messages received;

private:
    QLocalServer m_server;
    QPointer<QLocalSocket> m_client;
    SwayIpcFrames m_frames;
};

} // namespace

// The strip's place on sway goes through sway's IPC socket, in i3's framing.
class TestSwayIpc final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodes() {
        QCOMPARE(SwayIpcFrames::encode(SwayIpcFrames::kRunCommand, "exit"), header(4, 0) + "exit");
        QCOMPARE(SwayIpcFrames::encode(SwayIpcFrames::kSubscribe, QByteArray(300, 'x')),
                 header(300, 2) + QByteArray(300, 'x'));
    }

    // The socket hands over bytes however they came: messages split anywhere, several at once.
    void decodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<Messages>("expected");
        const QByteArray reply = header(19, 0) + "[{\"success\": true}]";
        const QByteArray event = header(2, 0x80000003) + "{}";
        const Messages both{{0, "[{\"success\": true}]"}, {0x80000003, "{}"}};
        QTest::newRow("whole") << reply << 1000 << Messages{both[0]};
        QTest::newRow("byte by byte") << reply + event << 1 << both;
        QTest::newRow("split in the header") << reply + event << 9 << both;
        QTest::newRow("two in one read") << reply + event << 1000 << both;
        QTest::newRow("empty payload") << header(0, 2) << 1000 << Messages{{2, {}}};
        QTest::newRow("half a header") << header(19, 0).left(10) << 1000 << Messages{};
        QTest::newRow("payload still coming") << header(19, 0) + "[{" << 1000 << Messages{};
    }
    void decodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, chunk);
        QFETCH(Messages, expected);
        SwayIpcFrames frames;
        Messages got;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            frames.append(
                QByteArrayView(bytes).sliced(at, std::min<qsizetype>(chunk, bytes.size() - at)));
            while (auto message = frames.next())
                got.append({message->type, message->payload});
        }
        QCOMPARE(got, expected);
    }

    void refusesWhatIsNoMessage_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another magic") << QByteArray("i3-ipx") + header(0, 0).mid(6);
        QTest::newRow("a wrong first byte") << QByteArray("x");
        QTest::newRow("longer than any message") << header(SwayIpcFrames::kMaxPayload + 1, 0) + "[";
    }
    void refusesWhatIsNoMessage() {
        QFETCH(QByteArray, bytes);
        SwayIpcFrames frames;
        frames.append(bytes);
        QVERIFY_THROWS_EXCEPTION(QuilletError, frames.next());
    }

    // The window is moved when placed and each time sway says it mapped it; other windows'
    // events and other changes of this one move nothing.
    void placesTheWindowOnEveryMap() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sway-ipc.sock"));
        SwayStandIn sway(path);
        const auto placer = SwayWindowPlacer::connectTo(path);
        QVERIFY(placer);
        QTRY_COMPARE(sway.received.size(), 1);
        QCOMPARE(sway.received[0], qMakePair(quint32(2), QByteArray("[\"window\"]")));

        const QByteArray move = "[id=4194339] move absolute position 0 px 641 px";
        placer->place(4194339, QRect(0, 641, 1440, 264));
        QTRY_COMPARE(sway.received.size(), 2);
        QCOMPARE(sway.received[1], qMakePair(quint32(0), move));

        sway.sendEvent("{\"change\": \"new\", \"container\": {\"id\": 9, \"window\": 7}}");
        sway.sendEvent("{\"change\": \"focus\", \"container\": {\"id\": 10, \"window\": 4194339}}");
        sway.sendEvent("{\"change\": \"new\", \"container\": {\"id\": 11, \"window\": 4194339}}");
        QTRY_COMPARE(sway.received.size(), 3);
        QCOMPARE(sway.received[2], qMakePair(quint32(0), move));
        QTest::qWait(100);
        QCOMPARE(sway.received.size(), 3);
    }

    void nothingListens() {
        QTemporaryDir dir;
        QVERIFY(!SwayWindowPlacer::connectTo(dir.filePath(QStringLiteral("none.sock"))));
    }
};

QTEST_GUILESS_MAIN(TestSwayIpc)
#include "tst_swayipc.moc"

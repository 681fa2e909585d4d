/*
 * Checks the LocalbaseStack fixture itself. It must start a server on loopback, hand out distinct
 * keys, create users and let them sign in. Over both HTTP and the realtime socket, the server must
 * reject malformed or oversized input and keep answering afterwards. Each test function builds its
 * own stack, and the test of bad input ends with an ordinary sign-in to show the server is still
 * up.
 */
#include "LocalbaseStack.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>

using namespace quillet::testing;

// The fixture that C++ sync tests start the local stack with.
class TestLocalbaseStack final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsCreatesUsersAndSignsIn() {
        LocalbaseStack stack;
        // If startup failed, error() gives the reason, and every later check would be meaningless.
        QVERIFY2(stack.isRunning(), qPrintable(stack.error()));
        QVERIFY(stack.url().startsWith(QStringLiteral("http://127.0.0.1:")));
        QVERIFY(!stack.anonKey().isEmpty() && stack.anonKey() != stack.serviceKey());
        const auto id =
            stack.createUser(QStringLiteral("fixture@example.org"), QStringLiteral("secret123"));
        // A 36-character id is the length of a hyphenated UUID. A second call with the same email
        // must return no id.
        QVERIFY(id && id->size() == 36);
        QVERIFY(
            !stack.createUser(QStringLiteral("fixture@example.org"), QStringLiteral("secret123")));

        // post returns the HTTP status together with the parsed JSON body.
        const auto [status, session] =
            stack.post(QStringLiteral("/auth/v1/token?grant_type=password"),
                       {{QStringLiteral("email"), QStringLiteral("fixture@example.org")},
                        {QStringLiteral("password"), QStringLiteral("secret123")}},
                       stack.anonKey());
        QCOMPARE(status, 200);
        QCOMPARE(
            session.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString(),
            *id);
        QVERIFY(!session.value(QStringLiteral("access_token")).toString().isEmpty());
    }

    // Input of the wrong shape or size is refused; the server stays up for everyone.
    void badInputIsRefusedAndTheServerStays() {
        LocalbaseStack stack;
        QVERIFY2(stack.isRunning(), qPrintable(stack.error()));
        const auto id =
            stack.createUser(QStringLiteral("bad@example.org"), QStringLiteral("secret123"));
        QVERIFY(id);
        const QString grant = QStringLiteral("/auth/v1/token?grant_type=password");
        // An email of the wrong JSON type is refused with 400.
        QCOMPARE(stack
                     .postRaw(grant, "{\"email\":1,\"password\":\"x\"}", "application/json",
                              stack.anonKey())
                     .status,
                 400);
        // 200,000 nested arrays must be refused with 400, and the server must survive them, as the
        // later sign-in shows.
        const QByteArray deep = QByteArray(200'000, '[') + QByteArray(200'000, ']');
        QCOMPARE(stack.postRaw(grant, deep, "application/json", stack.anonKey()).status, 400);
        // 9 << 20 is 9,437,184 bytes of spaces, and the REST endpoint must answer 413 for a body
        // that large.
        QCOMPARE(stack
                     .postRaw(QStringLiteral("/rest/v1/clips"), QByteArray(9 << 20, ' '),
                              "application/json", stack.anonKey())
                     .status,
                 413);

        const auto session =
            stack.post(grant,
                       {{QStringLiteral("email"), QStringLiteral("bad@example.org")},
                        {QStringLiteral("password"), QStringLiteral("secret123")}},
                       stack.anonKey());
        QCOMPARE(session.status, 200);
        const QByteArray token =
            session.body.value(QStringLiteral("access_token")).toString().toUtf8();
        // A multipart body built so that a naive parser rescans it for every part.
        QByteArray multipart;
        // The loop stops at exactly 80,000 repeats of the five-byte delimiter line, which is
        // 400,000 bytes.
        while (multipart.size() < 400'000)
            multipart += "--b\r\n";
        multipart += "\r\n\r\n";
        // The last argument allows 10 s. A status of 0 means no answer came, which is what the
        // check rejects.
        const auto upload =
            stack.postRaw(QStringLiteral("/storage/v1/object/clipboard-blobs/%1/x").arg(*id),
                          multipart, "multipart/form-data; boundary=b", token, 10'000);
        QVERIFY2(upload.status != 0, "no answer within 10 s");

        // A realtime message of the wrong types is dropped; the socket still answers.
        QWebSocket socket;
        // The realtime socket uses the same host and port as HTTP, with ws as the scheme.
        QUrl url(stack.url());
        url.setScheme(QStringLiteral("ws"));
        url.setPath(QStringLiteral("/realtime/v1/websocket"));
        url.setQuery(QStringLiteral("apikey=") + QString::fromUtf8(stack.anonKey()) +
                     QStringLiteral("&vsn=1.0.0"));
        QSignalSpy connected(&socket, &QWebSocket::connected);
        QSignalSpy messages(&socket, &QWebSocket::textMessageReceived);
        socket.open(url);
        QVERIFY(connected.wait(10'000));
        // The topic is a number instead of a string.
        socket.sendTextMessage(
            QStringLiteral("{\"topic\":1,\"event\":\"phx_join\",\"ref\":\"1\"}"));
        // The join configuration holds an event of the wrong type.
        socket.sendTextMessage(QStringLiteral("{\"topic\":\"realtime:x\",\"event\":\"phx_join\","
                                              "\"payload\":{\"config\":{\"postgres_changes\":"
                                              "[{\"event\":2}]}},\"ref\":\"2\"}"));
        // 100,000 unclosed brackets, which is not valid JSON.
        socket.sendTextMessage(QString(100'000, QLatin1Char('[')));
        // A well-formed heartbeat. Its reply, found by ref 3, shows the socket survived the three
        // bad messages before it.
        socket.sendTextMessage(QStringLiteral(
            "{\"topic\":\"phoenix\",\"event\":\"heartbeat\",\"payload\":{},\"ref\":\"3\"}"));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(messages.begin(), messages.end(),
                                             [](const QList<QVariant>& m) {
                                                 return m.at(0).toString().contains(
                                                     QStringLiteral("\"ref\":\"3\""));
                                             }),
                                 10'000);
        // A final sign-in shows the HTTP side also survived everything above.
        QCOMPARE(stack
                     .post(grant,
                           {{QStringLiteral("email"), QStringLiteral("bad@example.org")},
                            {QStringLiteral("password"), QStringLiteral("secret123")}},
                           stack.anonKey())
                     .status,
                 200);
    }
};

QTEST_GUILESS_MAIN(TestLocalbaseStack)
#include "tst_localbasestack.moc"

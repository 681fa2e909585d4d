// What the hosted service sends, read without a network: realtime frames, row pages, session
// answers and refusals.
#include "core/QuilletError.h"
#include "sync/supabase/SupabaseLoginSession.h"
#include "sync/supabase/SupabaseRealtimeMessage.h"
#include "sync/supabase/SupabaseRows.h"

#include <QTest>

#include <limits>

using namespace quillet;

using IdList = QList<qint64>;

namespace {

// Converts a parser's id vector into the QList type that the data columns hold, so QCOMPARE can
// compare the two.
IdList idsOf(const std::vector<qint64>& ids) {
    return IdList(ids.begin(), ids.end());
}

// Builds a protocol 1.0.0 object frame with ref 3. The payload is spliced in as raw text, so rows
// can pass any JSON, or non-object JSON, as the payload.
QByteArray frame(const QByteArray& event, const QByteArray& payload) {
    return "{\"topic\":\"realtime:c\",\"event\":\"" + event + "\",\"payload\":" + payload +
           ",\"ref\":\"3\"}";
}

} // namespace

// Each test feeds literal service text to one reader and checks what that reader keeps or refuses.
class TestSupabaseReaders final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Object frames need a string topic and a string event. A ref may be a string, a number read
    // as its text, or null read as empty. Arrays are read only in the five-member 2.0.0 form with
    // a string topic.
    void realtimeEnvelopes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("ref");
        QTest::newRow("text ref") << frame("phx_close", "{}") << true << QStringLiteral("3");
        // Protocol 2.0.0: [join_ref, ref, topic, event, payload].
        QTest::newRow("2.0.0 reply")
            << QByteArray("[\"1\",\"1\",\"realtime:c\",\"phx_reply\",{\"status\":\"ok\"}]") << true
            << QStringLiteral("1");
        QTest::newRow("2.0.0 broadcast")
            << QByteArray("[null,null,\"realtime:c\",\"postgres_changes\",{\"ids\":[1]}]") << true
            << QString();
        QTest::newRow("2.0.0 payload not an object")
            << QByteArray("[null,\"4\",\"phoenix\",\"phx_reply\",7]") << true
            << QStringLiteral("4");
        QTest::newRow("2.0.0 number topic")
            << QByteArray("[null,null,1,\"e\",{}]") << false << QString();
        QTest::newRow("four members")
            << QByteArray("[null,null,\"t\",\"e\"]") << false << QString();
        QTest::newRow("number ref")
            << QByteArray("{\"topic\":\"phoenix\",\"event\":\"phx_reply\",\"ref\":12}") << true
            << QStringLiteral("12");
        QTest::newRow("null ref")
            << QByteArray("{\"topic\":\"t\",\"event\":\"e\",\"ref\":null,\"payload\":[1]}") << true
            << QString();
        QTest::newRow("number topic")
            << QByteArray("{\"topic\":1,\"event\":\"e\"}") << false << QString();
        QTest::newRow("no event") << QByteArray("{\"topic\":\"t\"}") << false << QString();
        QTest::newRow("not JSON") << QByteArray("{\"topic\":") << false << QString();
        QTest::newRow("array") << QByteArray("[\"t\",\"e\"]") << false << QString();
    }
    // Every readable row, including those whose payload is 7, [1] or absent, yields an object
    // payload, so callers can index it without checking its type.
    void realtimeEnvelopes() {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QString, ref);
        const auto message = SupabaseRealtimeMessage::parse(QString::fromUtf8(text));
        QCOMPARE(message.has_value(), readable);
        if (message) {
            QCOMPARE(message->ref(), ref);
            QVERIFY(message->payload().is_object());
        }
    }

    // The frames the client sends, in each protocol's form, read back as the server reads them.
    void outgoingFrames_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("joinRef");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("2.0.0 join")
            << "2.0.0"
            << "5" << QByteArray("[\"5\",\"6\",\"realtime:c\",\"phx_join\",{\"a\":1}]");
        QTest::newRow("2.0.0 without join ref")
            << "2.0.0" << QString()
            << QByteArray("[null,\"6\",\"realtime:c\",\"phx_join\",{\"a\":1}]");
        QTest::newRow("1.0.0 join")
            << "1.0.0"
            << "5"
            << QByteArray("{\"event\":\"phx_join\",\"join_ref\":\"5\",\"payload\":{\"a\":1},"
                          "\"ref\":\"6\",\"topic\":\"realtime:c\"}");
        QTest::newRow("1.0.0 without join ref")
            << "1.0.0" << QString()
            << QByteArray("{\"event\":\"phx_join\",\"payload\":{\"a\":1},\"ref\":\"6\","
                          "\"topic\":\"realtime:c\"}");
    }
    // Parsing the produced text gives back the same join ref, ref and payload, whichever form was
    // written.
    void outgoingFrames() {
        QFETCH(QString, version);
        QFETCH(QString, joinRef);
        QFETCH(QByteArray, expected);
        const std::string text =
            SupabaseRealtimeMessage::frame(version.toStdString(), joinRef, QStringLiteral("6"),
                                           QStringLiteral("realtime:c"), "phx_join", {{"a", 1}});
        QCOMPARE(QByteArray::fromStdString(text), expected);
        const auto back = SupabaseRealtimeMessage::parse(QString::fromStdString(text));
        QVERIFY(back);
        QCOMPARE(back->joinRef(), joinRef);
        QCOMPARE(back->ref(), QStringLiteral("6"));
        QCOMPARE(back->payload().value("a", 0), 1);
    }

    // Only object entries with a whole-number id become binding ids; the string id "x" and the
    // bare 7 are dropped. A response that is no object still counts as accepted, with no ids. A
    // status that is no string makes the reply unreadable.
    void joinReplies_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<IdList>("bindingIds");
        QTest::newRow("accepted")
            << QByteArray("{\"status\":\"ok\",\"response\":{\"postgres_changes\":[{\"id\":"
                          "30636876,\"event\":\"*\"},{\"id\":2},{\"id\":\"x\"},7]}}")
            << true << true << QString() << IdList{30636876, 2};
        // Ids that are no 64-bit whole number name no binding (and converting them is
        // undefined), so the reply does not match the bindings.
        QTest::newRow("ids beyond 64 bits")
            << QByteArray("{\"status\":\"ok\",\"response\":{\"postgres_changes\":[{\"id\":"
                          "11e300},{\"id\":18446744073709551615},{\"id\":4.0},{\"id\":4.5},"
                          "{\"id\":-9223372036854775808},{\"id\":-1e19}]}}")
            << true << true << QString() << IdList{4, std::numeric_limits<qint64>::min()};
        QTest::newRow("accepted without bindings")
            << QByteArray("{\"status\":\"ok\",\"response\":[]}") << true << true << QString()
            << IdList{};
        QTest::newRow("refused")
            << QByteArray("{\"status\":\"error\",\"response\":{\"reason\":\"InvalidJWTToken: Token "
                          "has expired 42 seconds ago\"}}")
            << true << false << QStringLiteral("InvalidJWTToken: Token has expired 42 seconds ago")
            << IdList{};
        // A reason that is not a string, or a missing status, gives the fixed text "the join was
        // refused".
        QTest::newRow("refused without a reason")
            << QByteArray("{\"status\":\"error\",\"response\":{\"reason\":5}}") << true << false
            << QStringLiteral("the join was refused") << IdList{};
        QTest::newRow("no status") << QByteArray("{}") << true << false
                                   << QStringLiteral("the join was refused") << IdList{};
        QTest::newRow("number status") << QByteArray("{\"status\":200,\"response\":{}}") << false
                                       << false << QString() << IdList{};
    }
    // A phx_reply frame is read only as a join reply: it is never a change, a system error or a
    // channel close.
    void joinReplies() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, readable);
        QFETCH(bool, ok);
        QFETCH(QString, reason);
        QFETCH(IdList, bindingIds);
        const auto message =
            SupabaseRealtimeMessage::parse(QString::fromUtf8(frame("phx_reply", payload)));
        QVERIFY(message);
        QVERIFY(!message->change() && !message->systemError() && !message->closesChannel());
        const auto reply = message->joinReply();
        QCOMPARE(reply.has_value(), readable);
        if (reply) {
            QCOMPARE(reply->ok, ok);
            QCOMPARE(reply->reason, reason);
            QCOMPARE(idsOf(reply->bindingIds), bindingIds);
        }
    }

    // A change needs an ids array and a data object. From ids, only whole numbers within 64-bit
    // range survive: "5" and null are dropped, as are 1e300, 2^63 and -0.5, while the maximum and
    // 2.0 are kept.
    void channelEvents_data() {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("isChange");
        QTest::addColumn<IdList>("ids");
        QTest::addColumn<QString>("systemError");
        QTest::addColumn<bool>("closes");
        QTest::newRow("change") << QByteArray("postgres_changes")
                                << QByteArray(
                                       "{\"ids\":[4,\"5\",null,6],\"data\":{\"type\":\"INSERT\"}}")
                                << true << IdList{4, 6} << QString() << false;
        QTest::newRow("change, ids beyond 64 bits")
            << QByteArray("postgres_changes")
            << QByteArray("{\"ids\":[1e300,9223372036854775807,9223372036854775808,2.0,-0.5],"
                          "\"data\":{\"type\":\"INSERT\"}}")
            << true << IdList{std::numeric_limits<qint64>::max(), 2} << QString() << false;
        QTest::newRow("change without data")
            << QByteArray("postgres_changes") << QByteArray("{\"ids\":[4],\"data\":null}") << false
            << IdList{} << QString() << false;
        QTest::newRow("change without ids")
            << QByteArray("postgres_changes") << QByteArray("{\"ids\":4,\"data\":{}}") << false
            << IdList{} << QString() << false;
        QTest::newRow("system error")
            << QByteArray("system")
            << QByteArray("{\"status\":\"error\",\"message\":\"Token has expired 5 seconds ago\"}")
            << false << IdList{} << QStringLiteral("Token has expired 5 seconds ago") << false;
        // A system error without a message reads as the text "error". A non-string message yields
        // no error at all, and status ok is not an error.
        QTest::newRow("system error without a message")
            << QByteArray("system") << QByteArray("{\"status\":\"error\"}") << false << IdList{}
            << QStringLiteral("error") << false;
        QTest::newRow("system error, number message")
            << QByteArray("system") << QByteArray("{\"status\":\"error\",\"message\":1}") << false
            << IdList{} << QString() << false;
        QTest::newRow("system ok")
            << QByteArray("system")
            << QByteArray("{\"status\":\"ok\",\"message\":\"Subscribed to PostgreSQL\"}") << false
            << IdList{} << QString() << false;
        // Both a close and a crash frame end the channel.
        QTest::newRow("close") << QByteArray("phx_close") << QByteArray("{}") << false << IdList{}
                               << QString() << true;
        QTest::newRow("crash") << QByteArray("phx_error") << QByteArray("{}") << false << IdList{}
                               << QString() << true;
    }
    // No event frame in these rows is read as a join reply.
    void channelEvents() {
        QFETCH(QByteArray, event);
        QFETCH(QByteArray, payload);
        QFETCH(bool, isChange);
        QFETCH(IdList, ids);
        QFETCH(QString, systemError);
        QFETCH(bool, closes);
        const auto message =
            SupabaseRealtimeMessage::parse(QString::fromUtf8(frame(event, payload)));
        QVERIFY(message);
        QVERIFY(!message->joinReply());
        const auto change = message->change();
        QCOMPARE(change.has_value(), isChange);
        if (change) {
            QCOMPARE(idsOf(change->ids), ids);
            QCOMPARE(change->data->value("type", ""), "INSERT");
        }
        QCOMPARE(message->systemError().value_or(QString()), systemError);
        QCOMPARE(message->closesChannel(), closes);
    }

    // When now is nonzero, expiresAt is now plus expires_in: 1000 plus 3600 gives 4600. A fraction
    // is dropped, so 1000 plus 60.9 gives 1060. When now is 0, the service's own expires_at is
    // used.
    void loginSessions_data() {
        QTest::addColumn<QByteArray>("expiry");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("expiresAt");
        QTest::newRow("lifetime on this clock")
            << QByteArray("\"expires_in\":3600,\"expires_at\":1709803502") << qint64(1000) << true
            << qint64(4600);
        QTest::newRow("service's time without a clock")
            << QByteArray("\"expires_in\":3600,\"expires_at\":1709803502") << qint64(0) << true
            << qint64(1709803502);
        QTest::newRow("fraction of a second")
            << QByteArray("\"expires_in\":60.9") << qint64(1000) << true << qint64(1060);
        QTest::newRow("no expiry")
            << QByteArray("\"expires_in\":\"3600\"") << qint64(1000) << false << qint64(0);
        // Lifetimes no token has: no conversion or sum out of range, the service's time instead.
        QTest::newRow("lifetime beyond 64 bits")
            << QByteArray("\"expires_in\":36009223372036854775808,\"expires_at\":1709803502")
            << qint64(1000) << true << qint64(1709803502);
        QTest::newRow("largest lifetime")
            << QByteArray("\"expires_in\":9223372036854775807,\"expires_at\":1709803502")
            << qint64(1000) << true << qint64(1709803502);
        QTest::newRow("only a lifetime beyond range")
            << QByteArray("\"expires_in\":-1e300") << qint64(1000) << false << qint64(0);
    }
    // The session survives a round trip through its stored text with the same expiry and refresh
    // token, so a restored login keeps its original deadline.
    void loginSessions() {
        QFETCH(QByteArray, expiry);
        QFETCH(qint64, now);
        QFETCH(bool, readable);
        QFETCH(qint64, expiresAt);
        const QByteArray json = "{\"access_token\":\"a\",\"refresh_token\":\"r\",\"user\":{\"id\":"
                                "\"u\",\"email\":\"e@example.com\"}," +
                                expiry + "}";
        const auto session = SupabaseLoginSession::fromServiceJson(json, now);
        QCOMPARE(session.has_value(), readable);
        if (!session)
            return;
        QCOMPARE(session->expiresAt, expiresAt);
        QCOMPARE(session->user.email, std::optional(QStringLiteral("e@example.com")));
        const auto kept = SupabaseLoginSession::fromStoredText(session->toStoredText());
        QVERIFY(kept);
        QCOMPARE(kept->expiresAt, expiresAt);
        QCOMPARE(kept->refreshToken, QByteArray("r"));
    }

    // rowPage accepts any JSON array, even one holding a plain number, and ignores surrounding
    // whitespace. A non-array, truncated text or an empty body each throw QuilletError with code
    // malformed_answer.
    void rowPages() {
        QCOMPARE(supabaseRows::rowPage("[{\"id\":\"a\"},1]").size(), 2u);
        QVERIFY(supabaseRows::rowPage(" [] ").empty());
        for (const QByteArray& body :
             {QByteArray("{\"id\":\"a\"}"), QByteArray("[1,"), QByteArray()}) {
            try {
                supabaseRows::rowPage(body);
                // Reached only when no exception was thrown; the body then becomes the failure
                // message.
                QFAIL(body.constData());
            } catch (const QuilletError& e) {
                QCOMPARE(e.code(), QStringLiteral("malformed_answer"));
            }
        }
    }
};

// The parsers need no network or event loop work; the macro still supplies a core application and
// the test entry point.
QTEST_GUILESS_MAIN(TestSupabaseReaders)
#include "tst_supabasereaders.moc"

#include "LocalbaseStack.h"

#include <QJsonObject>
#include <QTest>

using namespace quillet::testing;

// The fixture that C++ sync tests start the local stack with.
class TestLocalbaseStack final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsCreatesUsersAndSignsIn() {
        LocalbaseStack stack;
        QVERIFY2(stack.isRunning(), qPrintable(stack.error()));
        QVERIFY(stack.url().startsWith(QStringLiteral("http://127.0.0.1:")));
        QVERIFY(!stack.anonKey().isEmpty() && stack.anonKey() != stack.serviceKey());
        const auto id =
            stack.createUser(QStringLiteral("fixture@example.org"), QStringLiteral("secret123"));
        QVERIFY(id && id->size() == 36);
        QVERIFY(
            !stack.createUser(QStringLiteral("fixture@example.org"), QStringLiteral("secret123")));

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
};

QTEST_GUILESS_MAIN(TestLocalbaseStack)
#include "tst_localbasestack.moc"

/*
 * Checks that StatusAnnouncer turns capture and sync states into announced texts and emits nothing
 * when an update leaves the state as it was. A QSignalSpy records each announced signal, and texts
 * flattens the spy to the list of first arguments, so one comparison checks both wording and
 * count. Capture changes arrive from the fake stack's capture object given at construction. Sync
 * changes come from direct syncChanged calls under the installed translation. cleanup reinstalls
 * the English translation after each test function, so a German data row does not carry over into
 * the next one.
 */
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "ui/platform/StatusAnnouncer.h"
#include "utils/AppTranslations.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// Collects the first argument of every emission in order, converted to a string.
QStringList texts(const QSignalSpy& spy) {
    QStringList all;
    for (const QList<QVariant>& arguments : spy)
        all << arguments.at(0).toString();
    return all;
}

} // namespace

// A change of state is told to screen readers once, in the reader's language, and not again
// while the state stays.
class TestStatusAnnouncer final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AppTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void captureIsAnnouncedOncePerChange() {
        AppTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
        FakeOverlayStack f(kNow);
        testing::waitFor(f.settings.load());
        // Only the capture source is given; the second constructor argument stays null.
        StatusAnnouncer announcer(&f.capture, nullptr);
        QSignalSpy heard(&announcer, &StatusAnnouncer::announced);
        testing::waitFor(f.capture.pauseUntilResumed());
        QCOMPARE(texts(heard), QStringList{QStringLiteral("Capture paused until you resume")});
        // Still paused: another pause, or "ignore the next copy", says nothing new.
        testing::waitFor(f.capture.pauseFor(600));
        f.capture.setIgnoreNext(true);
        QCOMPARE(heard.size(), 1);
        testing::waitFor(f.capture.resume());
        // The second resume, with capture already running, adds nothing.
        testing::waitFor(f.capture.resume());
        QCOMPARE(texts(heard), (QStringList{QStringLiteral("Capture paused until you resume"),
                                            QStringLiteral("Capture resumed")}));
        // The status element, a notification, is named by what it said last.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&announcer);
        // The accessible interface reports the notification role, and its name follows the latest
        // announcement.
        QCOMPARE(element->role(), QAccessible::Notification);
        QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Capture resumed"));
    }

    void syncIsAnnouncedOncePerChange_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("en") << "en_US"
                            << QStringList{QStringLiteral("Synced"),
                                           QStringLiteral("Sync error: Offline"),
                                           QStringLiteral("Synced")};
        QTest::newRow("de") << "de_DE"
                            << QStringList{QStringLiteral("Synchronisiert"),
                                           QStringLiteral("Synchronisierungsfehler: Offline"),
                                           QStringLiteral("Synchronisiert")};
    }
    void syncIsAnnouncedOncePerChange() {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        AppTranslations::install(QLocale(language));
        // No sources are attached, so only the direct syncChanged calls below can cause an
        // announcement.
        StatusAnnouncer announcer(nullptr, nullptr);
        QSignalSpy heard(&announcer, &StatusAnnouncer::announced);
        // Connecting is not announced; of the calls below, the repeated Synced, the changed error
        // message and the later Connecting add nothing, so three texts remain per language.
        announcer.syncChanged(SyncStatus::Connecting, {});
        QVERIFY(heard.isEmpty());
        announcer.syncChanged(SyncStatus::Synced, {});
        announcer.syncChanged(SyncStatus::Synced, {});
        announcer.syncChanged(SyncStatus::Error, QStringLiteral("Offline"));
        // A new message while the error stays is not a new state.
        announcer.syncChanged(SyncStatus::Error, QStringLiteral("Offline — will retry in 4 s"));
        announcer.syncChanged(SyncStatus::Connecting, {});
        announcer.syncChanged(SyncStatus::Synced, {});
        QCOMPARE(texts(heard), expected);
    }
};

QTEST_MAIN(TestStatusAnnouncer)
#include "tst_statusannouncer.moc"

/*
 * Exercises CaptureControl's pausing and IgnoredApps' keep rules against fakes for the clock, the
 * preferences and the launch-at-startup channel. Fixture wires these fakes into a SettingsService
 * and a CaptureControl. Its restarted method builds a second control over the same preferences and
 * clock, then calls restore, as a freshly started program would. The pause checks move the fake
 * clock to either side of a pause's end, then look at the live control, a restored control and the
 * stored preference key. initTestCase pins the time zone, so the end texts and day boundaries in
 * the rows stay fixed.
 */
#include "FakeClock.h"
#include "FakeLaunchAtStartupChannel.h"
#include "FakePreferencesStore.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "models/IgnoredApps.h"
#include "services/CaptureControl.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Preference key the tests seed with unreadable values, and check is gone once a pause has ended
// or run out.
const QString kPauseKey = QStringLiteral("capture_paused_until");

// The optional from parseIso is dereferenced directly, so only literals that parse belong here.
DateTime at(const char* iso) {
    return *DateTime::parseIso(std::string_view(iso));
}

// Members are built in declaration order, so channel, launch and settings exist before capture
// receives them; the constructor only sets the clock's start time.
struct Fixture {
    explicit Fixture(DateTime now)
        : clock(now) {}
    // The control of a program started afresh over the same preferences.
    std::unique_ptr<CaptureControl> restarted() {
        // The new control shares prefs and clock with the fixture, so it sees f.clock.set and
        // whatever f.capture stored; restore runs before it is handed back.
        auto again = std::make_unique<CaptureControl>(prefs, settings, clock);
        again->restore();
        return again;
    }

    FakePreferencesStore prefs;
    FakeClock clock;
    FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch{channel};
    SettingsService settings{prefs, launch};
    // The control under test; the restart checks show that its pauses reach prefs, where restarted
    // reads them back.
    CaptureControl capture{prefs, settings, clock};
};

} // namespace

class TestCaptureControl final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // The zone is set before any DateTime use and DateTime's cached zone is cleared so it is
        // read again; the pause rows' local times, UTC+2 in June, depend on it.
        qputenv("TZ", "Europe/Berlin");
        DateTime::resetLocalZoneCache();
    }

    void whichAppsAreKept_data() {
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<bool>("onlyListed");
        QTest::addColumn<QString>("sourceApp");
        QTest::addColumn<bool>("kept");
        // Most rows use the default list: a name equal to a listed entry, ignoring case, in either
        // its short form or its dotted app id form, is not kept.
        const QStringList defaults = IgnoredApps::defaults();
        QTest::newRow("KeePassXC on X11") << defaults << false << "KeePassXC" << false;
        QTest::newRow("KeePassXC on Wayland")
            << defaults << false << "org.keepassxc.KeePassXC" << false;
        QTest::newRow("case ignored") << defaults << false << "KEEPASSXC" << false;
        QTest::newRow("Bitwarden") << defaults << false << "Bitwarden" << false;
        QTest::newRow("Bitwarden flatpak") << defaults << false << "com.bitwarden.desktop" << false;
        QTest::newRow("1Password") << defaults << false << "1password" << false;
        QTest::newRow("KeePass 2") << defaults << false << "KeePass2" << false;
        QTest::newRow("Enpass") << defaults << false << "Enpass" << false;
        QTest::newRow("GNOME Passwords and Keys X11") << defaults << false << "Seahorse" << false;
        QTest::newRow("GNOME Passwords and Keys Wayland")
            << defaults << false << "org.gnome.seahorse.Application" << false;
        // Matching is by whole name: a name that only contains a listed one is kept.
        QTest::newRow("a name that only contains one")
            << defaults << false << "KeePassXC-Browser" << true;
        // A listed dotted id does not block a name made from its last part plus a suffix.
        QTest::newRow("the last part of an app id is not enough")
            << QStringList{"org.keepassxc.KeePassXC"} << false << "keepassxc2" << true;
        QTest::newRow("another app") << defaults << false << "Firefox" << true;
        QTest::newRow("unknown app") << defaults << false << "Unknown" << true;
        // Listed entries are trimmed before comparing, and case is ignored on both sides.
        QTest::newRow("listed with spaces")
            << QStringList{"  Signal "} << false << "signal" << false;
        // With onlyListed false the list names apps to drop, so an empty list drops nothing; with
        // it true the list names the only apps kept, so an empty source name or an empty list
        // keeps nothing.
        QTest::newRow("empty list keeps all") << QStringList() << false << "KeePassXC" << true;
        QTest::newRow("only listed: listed") << QStringList{"kitty"} << true << "Kitty" << true;
        QTest::newRow("only listed: other") << QStringList{"kitty"} << true << "Firefox" << false;
        QTest::newRow("only listed: unknown") << QStringList{"kitty"} << true << "" << false;
        QTest::newRow("only listed: empty list") << QStringList() << true << "kitty" << false;
    }
    // keeps answers whether copies from sourceApp are kept under the given list and mode.
    void whichAppsAreKept() {
        QFETCH(QStringList, apps);
        QFETCH(bool, onlyListed);
        QFETCH(QString, sourceApp);
        QFETCH(bool, kept);
        QCOMPARE(IgnoredApps::keeps(apps, onlyListed, sourceApp), kept);
    }

    // withAdded trims the new name and appends it; a name already present ignoring case, or a
    // blank one, leaves the list unchanged.
    void addingAnApp() {
        const QStringList apps{QStringLiteral("KeePassXC")};
        QCOMPARE(IgnoredApps::withAdded(apps, QStringLiteral(" Signal ")),
                 QStringList({"KeePassXC", "Signal"}));
        QCOMPARE(IgnoredApps::withAdded(apps, QStringLiteral("keepassxc")), apps);
        QCOMPARE(IgnoredApps::withAdded(apps, QStringLiteral("  ")), apps);
    }

    // A pause ends at its time, reads as the user sees it, and a program started again during it
    // takes it up; one started after it is over forgets it.
    void pauseEndsOnTimeAndOutlivesARestart_data() {
        // The pause length travels as an int column and is cast back to PauseLength when fetched.
        QTest::addColumn<int>("length");
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<DateTime>("end");
        QTest::addColumn<QString>("text");
        using L = CaptureControl::PauseLength;
        // Worked rows at UTC+2: 12:00Z plus 15 minutes ends at 12:15Z, shown as 14:15; 21:30Z plus
        // an hour ends at 22:30Z, which is 00:30 local on the next day, so the text says tomorrow.
        QTest::newRow("15 minutes") << int(L::FifteenMinutes) << at("2024-06-01T12:00:00Z")
                                    << at("2024-06-01T12:15:00Z") << "until 14:15";
        QTest::newRow("an hour past midnight")
            << int(L::OneHour) << at("2024-06-01T21:30:00Z") << at("2024-06-01T22:30:00Z")
            << "until tomorrow 00:30";
        // UntilTomorrow ends at the next local midnight. 22:30Z on 31 December is 23:30 local, so
        // the end is 00:00 local, 23:00Z. 23:30Z on 30 March is 00:30 local on the 31st, and that
        // day's midnight comes 23 hours after its start, at 22:00Z.
        QTest::newRow("tomorrow, at the new year")
            << int(L::UntilTomorrow) << at("2024-12-31T22:30:00Z") << at("2024-12-31T23:00:00Z")
            << "until tomorrow";
        // The clocks go forward that night: the day has 23 hours.
        QTest::newRow("tomorrow, on the day clocks change")
            << int(L::UntilTomorrow) << at("2024-03-30T23:30:00Z") << at("2024-03-31T22:00:00Z")
            << "until tomorrow";
    }
    void pauseEndsOnTimeAndOutlivesARestart() {
        QFETCH(int, length);
        QFETCH(DateTime, now);
        QFETCH(DateTime, end);
        QFETCH(QString, text);
        Fixture f(now);
        // The spy is attached before pausing, so the one changed emission from pause is counted.
        QSignalSpy changed(&f.capture, &CaptureControl::changed);
        // waitFor blocks on what pause returns, so the checks below see the finished pause.
        testing::waitFor(f.capture.pause(CaptureControl::PauseLength(length)));
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.capture.isPaused());
        QCOMPARE(f.capture.pausedUntil(), std::optional<DateTime>(end));
        QCOMPARE(f.capture.pauseEndText(), text);
        QCOMPARE(f.capture.verdictFor(QStringLiteral("Editor")), CaptureControl::Verdict::Paused);

        // One second (1'000'000 microseconds) before the end, a control restored from prefs is
        // still paused and reports the same end as the original.
        f.clock.set(end.addMicroseconds(-1'000'000));
        auto during = f.restarted();
        QVERIFY(during->isPaused());
        QCOMPARE(during->pausedUntil(), std::optional<DateTime>(end));

        // At exactly the end the live control is no longer paused without any call, so the end is
        // exclusive, and verdictFor gives Keep again.
        f.clock.set(end);
        QVERIFY(!f.capture.isPaused());
        QVERIFY(f.capture.pauseEndText().isEmpty());
        QCOMPARE(f.capture.verdictFor(QStringLiteral("Editor")), CaptureControl::Verdict::Keep);
        // A control started after the end finds no pause, and by then the stored key has been
        // removed.
        auto after = f.restarted();
        QVERIFY(!after->isPaused());
        QVERIFY(!f.prefs.contains(kPauseKey));
    }

    void pauseUntilResumed() {
        Fixture f(at("2024-06-01T12:00:00Z"));
        // A pause until resumed has no end: 400 days later it still holds, restored controls are
        // paused, and pausedUntil is empty.
        testing::waitFor(f.capture.pauseUntilResumed());
        QCOMPARE(f.capture.pauseEndText(), QStringLiteral("until you resume"));
        f.clock.advanceSeconds(400LL * 24 * 3600);
        QVERIFY(f.capture.isPaused());
        QVERIFY(f.restarted()->isPaused());
        QVERIFY(!f.restarted()->pausedUntil());
        // resume also clears what restore reads, so a control restored afterwards is not paused.
        testing::waitFor(f.capture.resume());
        QVERIFY(!f.capture.isPaused());
        QVERIFY(!f.restarted()->isPaused());
        // A later pause replaces an earlier one.
        testing::waitFor(f.capture.pauseUntilResumed());
        // pauseFor(30) replaces the open-ended pause; 31 seconds later on the clock nothing is
        // paused.
        testing::waitFor(f.capture.pauseFor(30));
        f.clock.advanceSeconds(31);
        QVERIFY(!f.capture.isPaused());
    }

    // The program is told when a pause runs out by itself, so that the tray and the strip change.
    void runningOutIsTold() {
        Fixture f(at("2024-06-01T12:00:00Z"));
        testing::waitFor(f.capture.pauseFor(1));
        // The spy is attached after the pause, so only the running out is counted; changed.wait
        // runs the event loop for up to 5000 ms for the control to react to the advanced clock.
        QSignalSpy changed(&f.capture, &CaptureControl::changed);
        f.clock.advanceSeconds(2);
        QVERIFY(changed.wait(5000));
        QVERIFY(!f.capture.isPaused());
        // Running out on its own also removes the stored key.
        QVERIFY(!f.prefs.contains(kPauseKey));
    }

    void unreadableStoredPauseCaptures_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not a time") << "soon";
        QTest::newRow("empty") << "";
    }
    void unreadableStoredPauseCaptures() {
        QFETCH(QString, stored);
        Fixture f(at("2024-06-01T12:00:00Z"));
        // Each seeded value, first a string that is not a time or an empty string, then the
        // integer 5, restores as no pause instead of failing.
        f.prefs.seed(kPauseKey, stored);
        QVERIFY(!f.restarted()->isPaused());
        f.prefs.seed(kPauseKey, qint64(5));
        QVERIFY(!f.restarted()->isPaused());
    }

    void aFailedWriteStillPauses() {
        Fixture f(at("2024-06-01T12:00:00Z"));
        // With writes failing, pauseFor's QuilletError comes out through waitFor, yet the control
        // is already paused in memory.
        f.prefs.failWrites = true;
        QVERIFY_THROWS_EXCEPTION(QuilletError, testing::waitFor(f.capture.pauseFor(60)));
        QVERIFY(f.capture.isPaused());
    }
};

// The guiless main provides a QCoreApplication, so QSignalSpy::wait has an event loop; the moc
// include supplies the Q_OBJECT code for a class declared in a .cpp.
QTEST_GUILESS_MAIN(TestCaptureControl)
#include "tst_capturecontrol.moc"

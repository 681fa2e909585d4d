/*
 * Exercises ClipboardRepository through a Fixture built on FakeHistoryStack, whose fake history
 * store, preferences, secure values, clock, settings and boards each test seeds, slows down or
 * makes fail before calling start(). Items are built relative to the fixed instant kNow, and every
 * repository operation returns a task that the test blocks on with testing::waitFor. Results are
 * checked two ways: the in-memory list through ids() and items(), and what reached the history
 * store through storedIds(). Signals such as localChange, changed and itemsErased are watched with
 * connections or QSignalSpy, often with QTRY_ macros so that deferred emissions have time to
 * arrive.
 */
#include "FakeHistoryStack.h"
#include "core/QuilletError.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <limits>

#include "WaitFor.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

// Preference key whose string list the tests seed with item JSON before start(); the repository
// takes entries from it when it initializes, as the retention and pinning tests show.
const QString kItemsKey = QStringLiteral("clipboard_items_v1");
// The fake clock starts here and every item timestamp is built from it; it is dereferenced
// directly, so the literal must stay parseable.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// FakeHistoryStack wired to kNow, with a blocking start and a view of what the history store
// holds.
struct Fixture : FakeHistoryStack {
    Fixture()
        : FakeHistoryStack(kNow) {}
    // Runs the full initialize and blocks until it settles; tests that need a partial load call
    // beginLoading and showNewest instead.
    void start() { testing::waitFor(repo.initialize()); }
    // Ids in the order the history store holds them, decoded from each stored JSON text; comparing
    // this with ids() shows the list was saved in the same order.
    QStringList storedIds() const {
        QStringList ids;
        for (const QString& json : history.stored())
            ids << ClipboardItem::fromJsonText(json.toStdString()).id();
        return ids;
    }
};

// Text item created ageHours before kNow, in local time; one hour is 3,600,000,000 µs, so ageHours
// 25 puts createdAt 90,000,000,000 µs back.
ClipboardItem text(const QString& id, const QString& content, qint64 ageHours = 0) {
    return ClipboardItem({.id = id,
                          .type = ClipboardItemType::Text,
                          .createdAt = kNow.toLocal().addMicroseconds(-ageHours * 3'600'000'000LL),
                          .text = content});
}

// Image item at kNow; with the metadata fixed, two such items differ only in id and path.
ClipboardItem image(const QString& id, const QString& path) {
    return ClipboardItem({.id = id,
                          .type = ClipboardItemType::Image,
                          .createdAt = kNow.toLocal(),
                          .imageUrl = path,
                          .metadata = QStringLiteral("10 x 10")});
}

// Items must carry 1-based positions matching their place in the list; QCOMPARE returns only from
// this helper, so a mismatch is recorded while the calling test runs on.
void checkIndexes(const QList<ClipboardItem>& items) {
    for (qsizetype i = 0; i < items.size(); ++i)
        QCOMPARE(items[i].index(), i + 1);
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies rows for the slot of the
// same name.
class TestClipboardRepository final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three cases: a new identifier is made and saved under device_id, a stored one is reused as
    // it is, and a secure store that fails both ways still yields a non-empty identifier for the
    // session.
    void deviceIdIsMadeOnceAndKept() {
        Fixture f;
        f.start();
        QVERIFY(f.repo.deviceId());
        QCOMPARE(f.secure.values[QStringLiteral("device_id")], *f.repo.deviceId());

        Fixture g;
        g.secure.values[QStringLiteral("device_id")] = QStringLiteral("known");
        g.start();
        QCOMPARE(*g.repo.deviceId(), QStringLiteral("known"));

        Fixture locked;
        locked.secure.failReads = true;
        locked.secure.failWrites = true;
        // Two matching warnings are expected, as reads and writes of the identifier both fail.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Device identifier")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Device identifier")));
        locked.start();
        QVERIFY(locked.repo.deviceId() && !locked.repo.deviceId()->isEmpty());
    }

    // A slow keyring holds up no entry: the history is in before the device identifier is
    // read, and a copy captured meanwhile waits for the identifier and carries it.
    void slowKeyringHoldsUpNoEntry() {
        Fixture f;
        f.secure.values[QStringLiteral("device_id")] = QStringLiteral("known");
        // The 300 ms delay keeps the identifier unread when start() returns, which the next two
        // checks rely on.
        f.secure.readDelayMs = 300;
        f.start();
        QVERIFY(f.repo.isLoaded());
        QVERIFY(!f.repo.deviceId());
        // This capture is awaited while the identifier is still pending, so it finishes only after
        // the delayed read supplies it.
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("1"), QStringLiteral("A"))));
        QCOMPARE(f.repo.items().first().originDeviceId(), std::optional(QStringLiteral("known")));
        QCOMPARE(f.repo.deviceId(), std::optional(QStringLiteral("known")));
        testing::waitFor(f.repo.deviceIdReady()); // known: at once
    }

    // The newest entries are in the list before the rest of the history is read; changes asked
    // for meanwhile wait for the whole history and are made to it, none lost or undone.
    void newestEntriesComeFirstAndChangesWaitForTheRest() {
        Fixture f;
        QStringList stored;
        // 100 entries, e0 through e99, all created at kNow and written in the store's own form
        // with storedJsonText.
        for (int i = 0; i < 100; ++i) {
            const ClipboardItem item =
                text(QStringLiteral("e%1").arg(i), QStringLiteral("%1").arg(i));
            stored << QString::fromStdString(item.storedJsonText());
        }
        f.history.seed(stored);
        // The fake store calls whileReading during its read; blocking on this semaphore holds the
        // whole-history read open until release() below.
        QSemaphore release;
        f.history.whileReading = [&release] {
            release.acquire();
        };
        f.repo.beginLoading();
        // showNewest completes while the full read is still blocked, so only a first slice is
        // listed, newest first.
        testing::waitFor(f.repo.showNewest());
        QVERIFY(!f.repo.isLoaded());
        const QStringList newest = f.ids();
        QVERIFY(!newest.isEmpty() && newest.size() < 100);
        QCOMPARE(newest.first(), QStringLiteral("e0"));

        // These four requests queue behind the blocked read; the next two checks confirm the list
        // is still the newest slice and nothing has been written.
        auto whole = f.repo.initialize();
        auto removal = f.repo.removeItem(QStringLiteral("e1"));
        auto pin = f.repo.pinItem(QStringLiteral("e99"), QStringLiteral("b")); // not shown yet
        auto capture =
            f.repo.addFromLocalClipboard(text(QStringLiteral("n"), QStringLiteral("new")));
        QCOMPARE(f.ids(), newest);
        QCOMPARE(f.history.writes, 0);
        // Unblocks the read; the whole history loads first, then each queued change is applied to
        // it.
        release.release();
        testing::waitFor(std::move(whole));
        testing::waitFor(std::move(removal));
        testing::waitFor(std::move(pin));
        testing::waitFor(std::move(capture));

        // 100 read, minus e1, plus n gives 100 again, with n at the top.
        QCOMPARE(f.ids().size(), 100);
        QCOMPARE(f.ids().first(), QStringLiteral("n"));
        QVERIFY(!f.ids().contains(QStringLiteral("e1")));
        QCOMPARE(f.repo.itemById(QStringLiteral("e99"))->boardId(),
                 std::optional(QStringLiteral("b")));
        QCOMPARE(f.storedIds(), f.ids());
        checkIndexes(f.repo.items());

        // A history that cannot be read whole takes the newest entries shown meanwhile with it,
        // as nothing of an unread store is in the list; all come in once it can be read.
        Fixture g;
        g.history.seed(stored);
        // Atomic because whileReading may run on the reading thread while this thread flips the
        // flag.
        std::atomic<bool> fail = true;
        g.history.whileReading = [&fail] {
            if (fail)
                throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("read failed"));
        };
        g.repo.beginLoading();
        testing::waitFor(g.repo.showNewest());
        QVERIFY(!g.ids().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        // start() blocks on the failing whole read; the slice that showNewest listed is dropped
        // with it.
        g.start();
        QVERIFY(g.ids().isEmpty());
        QVERIFY(g.repo.storageProblem());
        fail = false;
        // With reads working again, retryStorage reads the whole history and lists all 100
        // entries.
        testing::waitFor(g.repo.retryStorage());
        QCOMPARE(g.ids().size(), 100);
    }

    // Only a repeat of the newest text is dropped: 1b matches 1a at the top and is skipped, while
    // 3 repeats A below 2 and is kept.
    void duplicatesOfTheNewestOnly() {
        Fixture f;
        f.start();
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("1a"), QStringLiteral("A"))));
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("1b"), QStringLiteral("A"))));
        QCOMPARE(f.ids(), QStringList({"1a"}));
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("2"), QStringLiteral("B"))));
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("3"), QStringLiteral("A"))));
        QCOMPARE(f.ids(), QStringList({"3", "2", "1a"}));
        // Two captures of the same picture have their own files: two entries.
        testing::waitFor(
            f.repo.addFromLocalClipboard(image(QStringLiteral("i1"), QStringLiteral("/x/i1.png"))));
        testing::waitFor(
            f.repo.addFromLocalClipboard(image(QStringLiteral("i2"), QStringLiteral("/x/i2.png"))));
        QCOMPARE(f.ids().size(), 5);
        checkIndexes(f.repo.items());
        QCOMPARE(f.storedIds(), f.ids());
        // Captures made here carry this device's identifier as their origin.
        QCOMPARE(f.repo.items().first().originDeviceId(), f.repo.deviceId());
    }

    // localChange is emitted after the task completes, never from within it, so a listener never
    // sees a half-finished operation.
    void localChangesArriveAfterTheOperation() {
        Fixture f;
        f.start();
        QStringList published;
        connect(&f.repo, &ClipboardRepository::localChange, this,
                [&published](const ClipboardItem& item) { published << item.id(); });
        auto task = f.repo.addFromLocalClipboard(text(QStringLiteral("n"), QStringLiteral("new")));
        QVERIFY(published.isEmpty()); // not inside the operation
        testing::waitFor(std::move(task));
        // QTRY_COMPARE spins the event loop, giving the deferred emission time to arrive.
        QTRY_COMPARE(published, QStringList({"n"}));
    }

    // Pinning and unpinning stamp the entry and publish it, whichever device captured it; a
    // change to another device's entry is kept for sync with its row, one of this device's not.
    void pinningStampsAndPublishesEveryEntry() {
        Fixture f;
        // Seeds an entry whose origin is the device other, so that it counts as another device's
        // entry.
        f.prefs.seedStrings(
            kItemsKey,
            {QString::fromStdString(text(QStringLiteral("remote"), QStringLiteral("r"))
                                        .copyWith({.originDeviceId = QStringLiteral("other")})
                                        .toJsonText())});
        f.start();
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("own"), QStringLiteral("o"))));
        QTest::qWait(10); // let the capture's own event go by
        QStringList published;
        connect(&f.repo, &ClipboardRepository::localChange, this,
                [&published](const ClipboardItem& item) { published << item.id(); });
        // Advancing 60 s makes the pin stamp distinct from kNow: updatedAt must be kNow plus
        // 60,000,000 µs, in UTC.
        f.clock.advanceSeconds(60);
        testing::waitFor(f.repo.pinItem(QStringLiteral("own"), QStringLiteral("b")));
        testing::waitFor(f.repo.pinItem(QStringLiteral("remote"), QStringLiteral("b")));
        QTRY_COMPARE(published, QStringList({"own", "remote"}));
        QCOMPARE(f.history.readSyncChanges(), QStringList({"remote"}));
        const auto own = *f.repo.itemById(QStringLiteral("own"));
        QCOMPARE(own.boardId(), QStringLiteral("b"));
        QVERIFY(own.updatedAt()->isUtc());
        QCOMPARE(own.updatedAt()->microsecondsSinceEpoch(),
                 kNow.microsecondsSinceEpoch() + 60'000'000);
        // Both entries are pinned to b, so b lists 2 and the history category lists 0.
        QCOMPARE(f.repo.itemsForCategory(QStringLiteral("b")).size(), 2);
        QCOMPARE(f.repo.itemsForCategory(QStringLiteral("history")).size(), 0);

        // Deleting the board unpins both, each a change of its own.
        f.clock.advanceSeconds(60);
        // Another 60 s on, unpinning stamps each entry at kNow plus 120,000,000 µs and publishes
        // each one, taking published from 2 to 4, while remote stays queued for sync only once.
        testing::waitFor(f.repo.unpinAllForBoard(QStringLiteral("b")));
        QCOMPARE(f.repo.itemsForCategory(QStringLiteral("history")).size(), 2);
        for (const QString& id : {QStringLiteral("own"), QStringLiteral("remote")}) {
            QCOMPARE(f.repo.itemById(id)->updatedAt()->microsecondsSinceEpoch(),
                     kNow.microsecondsSinceEpoch() + 120'000'000);
        }
        QTRY_COMPARE(published.size(), 4);
        QCOMPARE(f.history.readSyncChanges(), QStringList({"remote"}));
        // A change goes with its entry.
        testing::waitFor(f.repo.removeItem(QStringLiteral("remote")));
        QVERIFY(f.history.readSyncChanges().isEmpty());
    }

    // retention_days 1 gives a 24-hour cutoff: fresh at 23 hours stays, old at 25 hours goes, and
    // pinned stays although it is 400 days old, because it belongs to board b.
    void retention() {
        Fixture f;
        f.prefs.seed(QStringLiteral("retention_days"), qint64(1));
        f.prefs.seedStrings(
            kItemsKey,
            {QString::fromStdString(
                 text(QStringLiteral("fresh"), QStringLiteral("a"), 23).toJsonText()),
             QString::fromStdString(
                 text(QStringLiteral("old"), QStringLiteral("b"), 25).toJsonText()),
             QString::fromStdString(text(QStringLiteral("pinned"), QStringLiteral("c"), 24 * 400)
                                        .copyWith({.boardId = QStringLiteral("b")})
                                        .toJsonText())});
        // Settings are loaded before start so that initialize sees the seeded retention.
        testing::waitFor(f.settings.load());
        f.start();
        QCOMPARE(f.ids(), QStringList({"fresh", "pinned"}));
        checkIndexes(f.repo.items());
        // A settings change applies retention again, with the current clock.
        f.clock.advanceSeconds(3601);
        testing::waitFor(f.settings.setPassphraseHint(QStringLiteral("x")));
        QTRY_COMPARE(f.ids(), QStringList({"pinned"}));
        // Forever removes nothing.
        testing::waitFor(f.repo.applyRetention(-1));
        QCOMPARE(f.ids(), QStringList({"pinned"}));
    }

    // A retention far beyond any offered choice (a damaged preference) keeps entries of any
    // age; it must not wrap around into a cutoff in the future.
    void retentionOutOfRange_data() {
        // At 86,400,000,000 µs a day, each row's span is too large for a signed 64-bit count; the
        // middle row comes to 18,446,744,044,800,000,000 µs, about eight hours short of 2^64, so a
        // product that wrapped would put the cutoff just hours before now.
        QTest::addColumn<qint64>("days");
        QTest::newRow("150 million days") << qint64(150'000'000);
        QTest::newRow("just under wrapping to now") << qint64(213'503'982);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    }
    void retentionOutOfRange() {
        QFETCH(qint64, days);
        Fixture f;
        // Starting at -1, which keeps everything, lets initialize remove nothing, so only
        // applyRetention(days) below is tested.
        f.prefs.seed(QStringLiteral("retention_days"), qint64(-1));
        f.prefs.seedStrings(
            kItemsKey,
            {QString::fromStdString(
                 text(QStringLiteral("new"), QStringLiteral("a"), 0).toJsonText()),
             QString::fromStdString(
                 text(QStringLiteral("old"), QStringLiteral("b"), 24 * 3650).toJsonText())});
        testing::waitFor(f.settings.load());
        f.start();
        testing::waitFor(f.repo.applyRetention(days));
        // Both the new entry and the one 87,600 hours (ten years) old must survive every row.
        QCOMPARE(f.ids(), QStringList({"new", "old"}));
    }

    // A store that cannot be read or written: the session keeps its copies and says why; once
    // the store works they are saved above what it held, and nothing in between is lost.
    void unusableStoreKeepsTheCopies() {
        // Reads and writes both fail, so start() lists nothing from the store and reports a
        // storage problem.
        Fixture f;
        f.history.seed({QString::fromStdString(
            text(QStringLiteral("stored"), QStringLiteral("s")).toJsonText())});
        f.history.failReads = true;
        f.history.failWrites = true;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Stored history could not be read")));
        testing::waitFor(f.settings.load());
        f.start();
        QVERIFY(f.repo.storageProblem());
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("copied"), QStringLiteral("c"))));
        QCOMPARE(f.ids(), QStringList({"copied"}));
        // A retry while the store still fails changes nothing: the store holds only stored, and
        // copied waits in memory.
        testing::waitFor(f.repo.retryStorage()); // still unusable
        QCOMPARE(f.storedIds(), QStringList({"stored"}));

        f.history.failReads = false;
        f.history.failWrites = false;
        // With the store working, the retry reads stored and writes the list with the session's
        // copied above it.
        testing::waitFor(f.repo.retryStorage());
        QCOMPARE(f.ids(), QStringList({"copied", "stored"}));
        QCOMPARE(f.storedIds(), QStringList({"copied", "stored"}));
        QVERIFY(!f.repo.storageProblem());

        // A write that fails: the next one that works writes what it missed.
        f.history.failWrites = true;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("History could not be saved")));
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("missed"), QStringLiteral("m"))));
        // The failed save raises storageProblem; the next save that succeeds clears it and writes
        // missed along with next.
        QVERIFY(f.repo.storageProblem());
        f.history.failWrites = false;
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("next"), QStringLiteral("n"))));
        QCOMPARE(f.storedIds(), QStringList({"next", "missed", "copied", "stored"}));
        QVERIFY(!f.repo.storageProblem());
    }

    // Erasing everything (a passphrase change) while the store cannot be read erases what it
    // holds too, once it can be read: nothing comes back.
    void clearWhileTheStoreIsUnread() {
        Fixture f;
        f.history.seed({QString::fromStdString(
            text(QStringLiteral("stored"), QStringLiteral("s")).toJsonText())});
        f.history.failReads = true;
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Stored history could not be read")));
        testing::waitFor(f.settings.load());
        f.start();
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("copied"), QStringLiteral("c"))));
        // copied is erased now, and stored is erased later, when retryStorage finally reads it.
        testing::waitFor(f.repo.clearAll());
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("after"), QStringLiteral("a"))));
        f.history.failReads = false;
        testing::waitFor(f.repo.retryStorage());
        QCOMPARE(f.ids(), QStringList({"after"}));
        QCOMPARE(f.storedIds(), QStringList({"after"}));
    }

    // Removing an image entry deletes its file from the image folder and empties the list.
    void removeDeletesTheImageFile() {
        Fixture f;
        f.start();
        const QString path = f.repo.imageFolder() + QStringLiteral("/img.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        testing::waitFor(f.repo.addFromLocalClipboard(image(QStringLiteral("img"), path)));
        // The spy starts after the capture, so it counts only the two removals.
        QSignalSpy notified(&f.repo, &ClipboardRepository::changed);
        testing::waitFor(f.repo.removeItem(QStringLiteral("img")));
        QVERIFY(!QFile::exists(path));
        QVERIFY(f.repo.items().isEmpty());
        testing::waitFor(
            f.repo.removeItem(QStringLiteral("absent"))); // still persists and notifies
        QCOMPARE(notified.count(), 2);
    }

    // A file that cannot be deleted makes removeItem and clearAll throw QuilletError, and the
    // entry stays listed in both cases.
    void failedFileDeleteLeavesTheList() {
        Fixture f;
        f.start();
        // A directory where the file should be cannot be removed as a file.
        const QString path = f.repo.imageFolder() + QStringLiteral("/stuck.png");
        // mkpath creates stuck.png/inner, so stuck.png is a non-empty directory.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inner")));
        testing::waitFor(f.repo.addFromLocalClipboard(image(QStringLiteral("stuck"), path)));
        QVERIFY_THROWS_EXCEPTION(QuilletError,
                                 testing::waitFor(f.repo.removeItem(QStringLiteral("stuck"))));
        QCOMPARE(f.ids(), QStringList({"stuck"}));
        QVERIFY_THROWS_EXCEPTION(QuilletError, testing::waitFor(f.repo.clearAll()));
        QCOMPARE(f.ids(), QStringList({"stuck"}));
    }

    // An image whose file never existed does not block clearAll: the list and the store both end
    // empty.
    void clearAllEmptiesEverything() {
        Fixture f;
        f.start();
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("a"), QStringLiteral("a"))));
        testing::waitFor(f.repo.addFromLocalClipboard(
            image(QStringLiteral("gone"), QStringLiteral("/nonexistent/x.png"))));
        testing::waitFor(f.repo.clearAll());
        QVERIFY(f.repo.items().isEmpty());
        QVERIFY(f.storedIds().isEmpty());
    }

    // The user's clear: the unpinned entries or everything with the boards, their pictures
    // deleted, the store emptied as much, their erasures kept and the erased ids told once;
    // removing one entry tells its id; retention tells nothing.
    void clearHistory_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("erased");
        QTest::addColumn<int>("boardsLeft");
        QTest::newRow("unpinned") << int(ClipboardRepository::ClearScope::Unpinned)
                                  << QStringList{"pinned"} << QStringList{"pic", "loose"} << 1;
        QTest::newRow("everything") << int(ClipboardRepository::ClearScope::Everything)
                                    << QStringList() << QStringList{"pinned", "pic", "loose"} << 0;
    }
    // Setup for each row: a board named Work, a real picture file, loose and pic unpinned, pinned
    // on the board, and sync marks for all three.
    void clearHistory() {
        QFETCH(int, scope);
        QFETCH(QStringList, left);
        QFETCH(QStringList, erased);
        QFETCH(int, boardsLeft);
        Fixture f;
        f.start();
        testing::waitFor(f.boards.initialize());
        const ClipboardBoard board =
            testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), 0xff336699));
        QDir().mkpath(f.repo.imageFolder());
        const QString path = f.repo.imageFolder() + QStringLiteral("/pic.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("loose"), QStringLiteral("a"))));
        testing::waitFor(f.repo.addFromLocalClipboard(image(QStringLiteral("pic"), path)));
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("pinned"), QStringLiteral("b"))));
        testing::waitFor(f.repo.pinItem(QStringLiteral("pinned"), board.id()));
        // A service holds them all, so their erasures must reach it.
        std::vector<SyncMark> marks;
        for (const QString& id : f.ids())
            marks.push_back({id, "v1", 0});
        testing::waitFor(f.repo.recordSyncMarks(QStringLiteral("service"), std::move(marks)));
        QSignalSpy told(&f.repo, &ClipboardRepository::itemsErased);

        // The returned count equals the number erased: 2 for Unpinned, 3 for Everything.
        const qsizetype count =
            testing::waitFor(f.repo.clearHistory(ClipboardRepository::ClearScope(scope)));
        QCOMPARE(count, erased.size());
        QCOMPARE(f.ids(), left);
        QCOMPARE(f.storedIds(), left);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(f.boards.boards().size(), boardsLeft);
        // itemsErased fires exactly once with every erased id, in list order, newest first.
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.first().first().toStringList(), erased);
        // Kept with the change, for sync to erase them everywhere.
        QStringList kept;
        for (const SyncErasure& erasure : f.history.readSyncErasures())
            kept << erasure.id;
        // The stored erasures are compared as sets, so both lists are sorted first.
        kept.sort();
        erased.sort();
        QCOMPARE(kept, erased);

        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("one"), QStringLiteral("c"))));
        // A single removal tells its own id in a second signal.
        testing::waitFor(f.repo.removeItem(QStringLiteral("one")));
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.last().first().toStringList(), QStringList{"one"});
        // Retention is no erasure.
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("old"), QStringLiteral("d"), 48)));
        testing::waitFor(f.repo.applyRetention(1));
        QCOMPARE(told.count(), 2);
    }

    // Entry 3 with the text seed is dropped on first start, and clipboard_seed_cleared_v1 is set
    // to true in prefs.
    void legacySeedEntriesGoOnce() {
        Fixture f;
        f.prefs.seedStrings(
            kItemsKey,
            {QString::fromStdString(text(QStringLiteral("3"), QStringLiteral("seed")).toJsonText()),
             QString::fromStdString(
                 text(QStringLiteral("33"), QStringLiteral("keep")).toJsonText())});
        f.start();
        QCOMPARE(f.ids(), QStringList({"33"}));
        QCOMPARE(f.storedIds(), QStringList({"33"}));
        QCOMPARE(f.prefs.boolValue(QStringLiteral("clipboard_seed_cleared_v1")),
                 std::optional<bool>(true));

        Fixture later;
        // Copying prefs carries the flag over, so this entry 3 with other text is kept.
        later.prefs = f.prefs;
        later.prefs.seedStrings(
            kItemsKey, {QString::fromStdString(
                           text(QStringLiteral("3"), QStringLiteral("real")).toJsonText())});
        later.start();
        QCOMPARE(later.ids(), QStringList({"3"}));
    }

    // Qt splits painting work over its shared pool; a history read that takes long must not hold
    // that pool, or the window waits for the whole history before it can be drawn.
    void longHistoryReadLeavesQtsPoolFree() {
        // With the global pool narrowed to one thread, a read running there would starve
        // paintWork.
        Fixture f;
        f.history.seed({QString::fromStdString(
            text(QStringLiteral("a"), QStringLiteral("one")).storedJsonText())});
        QThreadPool& shared = *QThreadPool::globalInstance();
        const int threads = shared.maxThreadCount();
        shared.setMaxThreadCount(1);
        QSemaphore reading;
        QSemaphore release;
        f.history.whileReading = [&] {
            reading.release();
            release.acquire();
        };
        f.repo.beginLoading();
        // Waits up to 10 s for the read to begin before paintWork is queued.
        QVERIFY(reading.tryAcquire(1, 10'000));
        // Polled, not waited for: a wait would run the job on this thread itself.
        QFuture<int> paintWork = QtConcurrent::run(&shared, [] { return 1; });
        bool ranDuringRead = false;
        // Up to 500 polls 10 ms apart, about 5 s, for the job to finish while the read is still
        // blocked.
        for (int i = 0; i < 500 && !ranDuringRead; ++i) {
            ranDuringRead = paintWork.isFinished();
            QTest::qWait(10);
        }
        // Unblocks the read so start() can finish loading.
        release.release();
        f.start();
        // Restored before the QVERIFY, which returns early on failure and would otherwise leave
        // the pool at one thread.
        shared.setMaxThreadCount(threads);
        QVERIFY(ranDuringRead);
        QCOMPARE(f.ids(), QStringList{QStringLiteral("a")});
    }

    // An entry with a numeric id and one that is not JSON are skipped with a single warning
    // counting 2; the readable a and b keep their order and get indexes 1 and 2.
    void unreadableEntriesAreSkippedNotFatal() {
        Fixture f;
        f.prefs.seedStrings(
            kItemsKey,
            {QString::fromStdString(text(QStringLiteral("a"), QStringLiteral("a")).toJsonText()),
             QStringLiteral("{\"id\":5,\"createdAt\":\"2024-01-01T00:00:00Z\"}"),
             QStringLiteral("garbage"),
             QString::fromStdString(text(QStringLiteral("b"), QStringLiteral("b")).toJsonText())});
        QTest::ignoreMessage(QtWarningMsg, "Skipped 2 unreadable stored history entr(y/ies)");
        f.start();
        QCOMPARE(f.ids(), QStringList({"a", "b"}));
        checkIndexes(f.repo.items());
    }

    // Preference and history reads both fail; up to three warnings of any text are expected, and
    // start() still completes with the repository loaded.
    void storageFailuresAreAbsorbed() {
        Fixture f;
        f.prefs.failReads = true;
        f.history.failReads = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
        f.start();
        QVERIFY(f.repo.isLoaded());
        f.prefs.failReads = false;
        f.history.failReads = false;
        testing::waitFor(f.repo.retryStorage()); // read now; writes go to the store again
        // Only one save warning is expected for the two failing writes, and both captures still
        // reach the list, b above a.
        f.history.failWrites = true;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("History could not be saved")));
        testing::waitFor(
            f.repo.addFromLocalClipboard(text(QStringLiteral("a"), QStringLiteral("a"))));
        testing::waitFor(f.repo.addFromLocalClipboard(
            text(QStringLiteral("b"), QStringLiteral("b")))); // logged once
        QCOMPARE(f.ids(), QStringList({"b", "a"}));
    }
};

// Runs the tests without a GUI application object; the moc include supplies the Q_OBJECT code for
// this class.
QTEST_GUILESS_MAIN(TestClipboardRepository)
#include "tst_clipboardrepository.moc"

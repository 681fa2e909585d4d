/*
 * Tests BoardRepository over a FakePreferencesStore: creating, renaming, moving and deleting
 * boards, with sort orders kept dense from zero. It also checks that a fresh repository on the
 * same store reads back what was written, and how boards from sync merge by update time. Deletions
 * leave erasure records that block any later re-creation of that id, survive a restart and carry a
 * sent flag. Loading skips unreadable records and tolerates a failing store. counter() gives each
 * repository predictable ids board-1, board-2, and so on, and the FakeClock makes update stamps
 * exact.
 */
#include "FakeClock.h"
#include "FakePreferencesStore.h"
#include "services/BoardRepository.h"

#include <QSignalSpy>
#include <QTest>

#include "WaitFor.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

// Store key the repository reads boards from; the seeding tests write raw records under it.
const QString kKey = QStringLiteral("clipboard_boards_v1");
const DateTime kT0 = *DateTime::parseIso(std::string_view("2026-03-01T10:00:00.000Z"));

// The mutable lambda keeps its own n, so each repository given a fresh counter() starts again at
// board-1.
UuidGenerator counter() {
    return [n = 0]() mutable {
        return QStringLiteral("board-%1").arg(++n);
    };
}

// Collects sort orders in the order boards() returns them, so the result checks both order and
// numbering.
QList<qint64> sortOrders(const BoardRepository& repo) {
    QList<qint64> orders;
    for (const auto& b : repo.boards())
        orders << b.sortOrder();
    return orders;
}

} // namespace

class TestBoardRepository final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A store with nothing saved yields only the built-in history category.
    void emptyStoreHasOnlyHistory() {
        FakePreferencesStore prefs;
        BoardRepository repo(prefs, counter());
        testing::waitFor(repo.initialize());
        QVERIFY(repo.isLoaded());
        QCOMPARE(repo.categories(), QList<ClipboardCategory>{ClipboardCategory::history()});
        QCOMPARE(ClipboardCategory::history().color, 4285231744u);
    }

    void createDeleteRenumbers() {
        FakePreferencesStore prefs;
        BoardRepository repo(prefs, counter());
        testing::waitFor(repo.initialize());
        // Surrounding spaces are trimmed from the label.
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("  Work  "), 0xFF112233u));
        QCOMPARE(a.label(), QStringLiteral("Work"));
        testing::waitFor(repo.createBoard(QStringLiteral("B"), 1));
        const auto c = testing::waitFor(repo.createBoard(QStringLiteral("C"), 2));
        QCOMPARE(sortOrders(repo), (QList<qint64>{0, 1, 2}));
        // board-2 is B, the middle board. Deleting it renumbers the rest to 0 and 1, moving C into
        // B's place, and the next board takes order 2.
        testing::waitFor(repo.deleteBoard(QStringLiteral("board-2")));
        QCOMPARE(sortOrders(repo), (QList<qint64>{0, 1}));
        QCOMPARE(repo.boards().at(1).id(), c.id());
        const auto d = testing::waitFor(repo.createBoard(QStringLiteral("D"), 3));
        QCOMPARE(d.sortOrder(), 2);

        // What was written reads back the same.
        BoardRepository reloaded(prefs, counter());
        testing::waitFor(reloaded.initialize());
        QCOMPARE(reloaded.boards(), repo.boards());
        // Four categories: history first, then the three boards in sort order, so a's category
        // sits at index 1.
        QCOMPARE(reloaded.categories().size(), 4);
        QCOMPARE(reloaded.categories().at(1), a.toCategory());
    }

    void ensureBoardKeepsExisting() {
        FakePreferencesStore prefs;
        BoardRepository repo(prefs, counter());
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("Mine"), 5));
        // An existing id returns the stored board unchanged; the new label and colour are ignored.
        const auto same = testing::waitFor(repo.ensureBoard(a.id(), QStringLiteral("Theirs"), 9));
        QCOMPARE(same, a);
        const auto added = testing::waitFor(
            repo.ensureBoard(QStringLiteral("remote-id"), QStringLiteral(" R "), 7));
        QCOMPARE(added.id(), QStringLiteral("remote-id"));
        QCOMPARE(added.label(), QStringLiteral("R"));
        // A new id is kept as given, its label is trimmed, and it goes after the one existing
        // board.
        QCOMPARE(added.sortOrder(), 1);
    }

    void updateUnknownIdIsSilent() {
        FakePreferencesStore prefs;
        BoardRepository repo(prefs, counter());
        QSignalSpy notified(&repo, &BoardRepository::changed);
        // An unknown id is ignored quietly: no changed signal and nothing written.
        testing::waitFor(repo.updateBoard(QStringLiteral("nope"), QStringLiteral("x"), 1));
        QCOMPARE(notified.count(), 0);
        QVERIFY(prefs.writtenKeys.isEmpty());
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("A"), 1));
        testing::waitFor(repo.updateBoard(a.id(), QStringLiteral(" New "), 2));
        const ClipboardBoard updated = repo.boards().at(0);
        QCOMPARE(updated.label(), QStringLiteral("New"));
        QCOMPARE(updated.color(), 2u);
        // Updating keeps the board's place and sets its update stamp.
        QCOMPARE(updated.sortOrder(), 0);
        QVERIFY(updated.updatedAt());
    }

    // Every change made here stamps what it touches (and only what it changes); sync's boards
    // replace a board only when strictly newer; a deleted board stays deleted, through a
    // restart and whatever an entry's metadata or an older record says.
    void changesHereAndFromSync() {
        FakePreferencesStore prefs;
        FakeClock clock(kT0);
        BoardRepository repo(prefs, counter(), clock);
        testing::waitFor(repo.initialize());
        QSignalSpy local(&repo, &BoardRepository::localChange);
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("A"), 1));
        const auto b = testing::waitFor(repo.createBoard(QStringLiteral("B"), 2));
        QCOMPARE(a.updatedAt(), kT0);
        clock.advanceSeconds(10);
        // Label and colour equal the stored ones, so the stamp stays at kT0.
        testing::waitFor(repo.updateBoard(a.id(), QStringLiteral("A"), 1)); // saved unchanged
        QCOMPARE(repo.boardById(a.id())->updatedAt(), kT0);
        // Moving b to the front renumbers a too, so a is stamped with the clock's current time.
        testing::waitFor(repo.moveBoard(b.id(), 0));
        QCOMPARE(repo.boards().at(0).id(), b.id());
        QCOMPARE(repo.boardById(a.id())->updatedAt(), clock.nowUtc());
        QCOMPARE(local.count(), 3);

        // One microsecond newer than anything stamped here. a's remote record dated kT0 is older
        // and loses; b's remote record dated later wins.
        const DateTime later = clock.nowUtc().addMicroseconds(1);
        testing::waitFor(repo.mergeRemoteBoards(
            {{a.id(), QStringLiteral("older"), 7, 0, kT0, std::nullopt},
             {b.id(), QStringLiteral("newer"), 8, 5, later, std::nullopt},
             {QStringLiteral("elsewhere"), QStringLiteral("E"), 9, 1, kT0, std::nullopt}}));
        QCOMPARE(repo.boardById(a.id())->label(), QStringLiteral("A"));
        QCOMPARE(repo.boardById(b.id())->label(), QStringLiteral("newer"));
        QCOMPARE(repo.boardById(b.id())->updatedAt(), later);
        // After the merge, boards are re-sorted by sort order, and b's remote order of 5 puts it
        // last.
        QCOMPARE(repo.boards().last().id(), b.id()); // ordered by the places again
        QCOMPARE(local.count(), 3);                  // none of it was a change made here

        testing::waitFor(repo.deleteBoard(a.id()));
        // The second merge brings a deletion stamp for elsewhere and a newer record for a. The
        // stamp erases elsewhere, but the newer record does not revive the board deleted here.
        testing::waitFor(repo.mergeRemoteBoards(
            {{QStringLiteral("elsewhere"), {}, 0, 0, later, later},
             {a.id(), QStringLiteral("A again"), 1, 0, later.addMicroseconds(1), std::nullopt}}));
        QVERIFY(!repo.boardById(a.id()) && !repo.boardById(QStringLiteral("elsewhere")));
        // Erasures are listed in the order they happened: a deleted here first, then elsewhere,
        // deleted by sync and already marked sent.
        QCOMPARE(repo.erasures().size(), 2);
        QCOMPARE(repo.erasures().at(0).sent, false); // deleted here: its tombstone is to send
        QCOMPARE(repo.erasures().at(1).sent, true);
        // ensureBoard, as entry metadata would call it, does not recreate an erased id either.
        testing::waitFor(repo.ensureBoard(a.id(), QStringLiteral("from metadata"), 1));
        QVERIFY(!repo.boardById(a.id()));

        BoardRepository reloaded(prefs, counter(), clock);
        testing::waitFor(reloaded.initialize());
        QCOMPARE(reloaded.boards(), repo.boards());
        QVERIFY(reloaded.isErased(a.id()) && reloaded.isErased(QStringLiteral("elsewhere")));
        // Marking a's erasure sent sticks in the reloaded repository.
        testing::waitFor(reloaded.noteErasuresSent({a.id()}));
        QVERIFY(reloaded.erasures().at(0).sent);
    }

    // A deletion writes the deleted boards before the boards: cut off in between, the board
    // stays deleted at the next start.
    void deletionCutOffStaysDeleted() {
        // The seeded board named in the erasure record is dropped on load, keeping the deletion.
        FakePreferencesStore prefs;
        prefs.seedStrings(kKey, {"{\"id\":\"gone\",\"label\":\"G\",\"color\":1}",
                                 "{\"id\":\"kept\",\"label\":\"K\",\"color\":2}"});
        prefs.seedStrings(QStringLiteral("clipboard_board_erasures_v1"),
                          {"{\"id\":\"gone\",\"erasedAt\":\"2026-01-02T03:04:05.000Z\","
                           "\"sent\":false}"});
        BoardRepository repo(prefs, counter());
        testing::waitFor(repo.initialize());
        QCOMPARE(repo.boards().size(), 1);
        QCOMPARE(repo.boards().at(0).id(), QStringLiteral("kept"));
        QVERIFY(repo.isErased(QStringLiteral("gone")));
    }

    void loadSortsAndSkipsUnreadable() {
        FakePreferencesStore prefs;
        // The record missing its colour and the non-JSON line are the two records the warning
        // counts.
        prefs.seedStrings(kKey, {"{\"id\":\"late\",\"label\":\"L\",\"color\":1,\"sortOrder\":5}",
                                 "{\"id\":\"broken\",\"label\":\"B\"}", // no colour
                                 "not json", "{\"id\":\"nosort\",\"label\":\"N\",\"color\":2}",
                                 "{\"id\":\"mid\",\"label\":\"M\",\"color\":3,\"sortOrder\":1}"});
        BoardRepository repo(prefs, counter());
        QTest::ignoreMessage(QtWarningMsg, "Skipped 2 unreadable stored board(s)");
        testing::waitFor(repo.initialize());
        QStringList ids;
        for (const auto& b : repo.boards())
            ids << b.id();
        // A record without a sort order sorts before order 1, and the rest follow by their stored
        // order.
        QCOMPARE(ids, QStringList({"nosort", "mid", "late"}));
    }

    void unreadableStoreStartsEmpty() {
        FakePreferencesStore prefs;
        // Every read from the fake store fails: the repository logs a warning, counts as loaded
        // and starts with no boards.
        prefs.failReads = true;
        BoardRepository repo(prefs, counter());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Stored boards could not be read")));
        testing::waitFor(repo.initialize());
        QVERIFY(repo.isLoaded());
        QVERIFY(repo.boards().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBoardRepository)
#include "tst_boardrepository.moc"

#include "LocalbaseStack.h"
#include "SyncAccountFixture.h"
#include "SyncTestDevice.h"
#include "SyncTestInstallation.h"
#include "WaitFor.h"

#include "sync/SyncTexts.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString kPassphrase = QStringLiteral("shared");

// The board the entry is pinned to; empty when it is not pinned, "(none)" without the entry.
QString boardOf(const SyncTestDevice& device, const QString& entry) {
    const auto item = device.find(entry);
    return item ? item->boardId().value_or(QString()) : QStringLiteral("(none)");
}

QString labelOf(const SyncTestDevice& device, const QString& board) {
    const auto found = device.boards.boardById(board);
    return found ? found->label() : QStringLiteral("(none)");
}

} // namespace

// Pins and boards: whichever device changes them, every device follows, the newer change wins,
// and a deleted board stays deleted.
class TestSyncPins final : public QObject {
    Q_OBJECT

    SyncAccountFixture m_fixture{QStringLiteral("pins")};

    static ClipboardItem copy(SyncTestDevice& device, const QString& text) {
        return device.capture({.type = ClipboardItemType::Text, .preview = text, .text = text});
    }
    // The board deleted as the strip deletes it: its entries unpinned, then the board.
    static void deleteBoard(SyncTestDevice& device, const QString& board) {
        testing::waitFor(device.repo.unpinAllForBoard(board));
        testing::waitFor(device.boards.deleteBoard(board));
    }
    static void setSyncing(SyncTestDevice& device, bool on) {
        testing::waitFor(device.settings.setMultiDeviceSyncEnabled(on));
        if (on)
            testing::waitFor(device.engine.refreshConnection());
    }

private Q_SLOTS:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.beginTest(); }
    void cleanupTestCase() { m_fixture.finish(); }

    // A pins B's entry to a new board, B renames and recolours it, A puts another board first,
    // B unpins, and B deletes the board with an entry of each device on it: each change reaches
    // the other device; the entry stays B's, the deleted board's row keeps no label.
    void everyChangeReachesTheOtherDevice() {
        SyncTestDevice a;
        SyncTestDevice b;
        m_fixture.startSignedIn(a, b, kPassphrase);
        const ClipboardItem theirs = copy(b, QStringLiteral("copied on B"));
        QTRY_VERIFY_WITH_TIMEOUT(a.find(theirs.id()), 10'000);

        const ClipboardBoard work =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Work"), 0xFF22C55E));
        testing::waitFor(a.repo.pinItem(theirs.id(), work.id()));
        QTRY_COMPARE_WITH_TIMEOUT(boardOf(b, theirs.id()), work.id(), 10'000);
        QCOMPARE(labelOf(b, work.id()), QStringLiteral("Work"));
        QCOMPARE(b.boards.boardById(work.id())->color(), 0xFF22C55Eu);
        QCOMPARE(SyncAccountFixture::clipRows(b).value(theirs.id()).originDeviceId,
                 *b.repo.deviceId());

        testing::waitFor(b.boards.updateBoard(work.id(), QStringLiteral("Job"), 0xFFEF4444));
        QTRY_COMPARE_WITH_TIMEOUT(labelOf(a, work.id()), QStringLiteral("Job"), 10'000);
        QCOMPARE(a.boards.boardById(work.id())->color(), 0xFFEF4444u);

        const ClipboardBoard later =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Later"), 0xFF3B82F6));
        testing::waitFor(a.boards.moveBoard(later.id(), 0));
        QTRY_VERIFY_WITH_TIMEOUT(
            b.boards.boards().size() == 2 && b.boards.boards().first().id() == later.id(), 10'000);

        testing::waitFor(b.repo.unpinItem(theirs.id()));
        QTRY_COMPARE_WITH_TIMEOUT(boardOf(a, theirs.id()), QString(), 10'000);

        const ClipboardItem mine = copy(a, QStringLiteral("copied on A"));
        testing::waitFor(a.repo.pinItem(mine.id(), work.id()));
        testing::waitFor(a.repo.pinItem(theirs.id(), work.id()));
        QTRY_VERIFY_WITH_TIMEOUT(
            boardOf(b, mine.id()) == work.id() && boardOf(b, theirs.id()) == work.id(), 10'000);
        deleteBoard(b, work.id());
        QTRY_VERIFY_WITH_TIMEOUT(!a.boards.boardById(work.id()), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(
            boardOf(a, mine.id()).isEmpty() && boardOf(a, theirs.id()).isEmpty(), 10'000);
        QVERIFY(a.boards.boardById(later.id()));
        for (SyncTestDevice* device : {&a, &b})
            QTRY_COMPARE_WITH_TIMEOUT(device->engine.pendingCount(), 0, 10'000);
        const SyncBoardRecord row = SyncAccountFixture::boardRows(a).value(work.id());
        QVERIFY(row.isErased());
        QVERIFY(row.label.isEmpty());
        QCOMPARE(labelOf(a, later.id()), QStringLiteral("Later"));
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Synced));
    }

    // B is away (sync off, then its program stopped and started again) while A renames a board,
    // pins an entry to it and pins another to a new board; meanwhile B deleted that board and
    // pinned one of A's entries to a board of its own. When B is back, both hold the same: the
    // deletion holds (a tombstone is final), A's new board and pin arrive, B's reach A.
    void deviceAwayCatchesUp() {
        SyncTestDevice a;
        SyncTestInstallation b{SyncTestInstallation::Preferences::Kept};
        a.start(m_fixture.stack(), 3, kPassphrase);
        b.start(m_fixture.stack(), kPassphrase);
        m_fixture.signIn(a, *b.device);
        const ClipboardItem first = copy(a, QStringLiteral("first"));
        const ClipboardItem second = copy(a, QStringLiteral("second"));
        const ClipboardItem third = copy(a, QStringLiteral("third"));
        const ClipboardBoard work =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Work"), 0xFF22C55E));
        testing::waitFor(a.repo.pinItem(first.id(), work.id()));
        QTRY_COMPARE_WITH_TIMEOUT(boardOf(*b.device, first.id()), work.id(), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(b.device->find(third.id()), 10'000);

        setSyncing(*b.device, false);
        deleteBoard(*b.device, work.id());
        const ClipboardBoard own =
            testing::waitFor(b.device->boards.createBoard(QStringLiteral("B's own"), 0xFFF59E0B));
        testing::waitFor(b.device->repo.pinItem(third.id(), own.id()));
        b.stop();

        QTest::qWait(10);
        testing::waitFor(a.boards.updateBoard(work.id(), QStringLiteral("Renamed"), 0xFF6366F1));
        testing::waitFor(a.repo.pinItem(second.id(), work.id()));
        const ClipboardBoard fresh =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Fresh"), 0xFF14B8A6));
        testing::waitFor(a.repo.pinItem(first.id(), fresh.id()));
        QTRY_COMPARE_WITH_TIMEOUT(a.engine.pendingCount(), 0, 10'000);

        SyncTestDevice& back = b.start(m_fixture.stack(), kPassphrase);
        QCOMPARE(int(back.engine.status()), int(SyncStatus::Synced));
        for (SyncTestDevice* device : {&a, &back}) {
            QTRY_VERIFY_WITH_TIMEOUT(!device->boards.boardById(work.id()), 10'000);
            QTRY_COMPARE_WITH_TIMEOUT(boardOf(*device, first.id()), fresh.id(), 10'000);
            QTRY_COMPARE_WITH_TIMEOUT(boardOf(*device, second.id()), QString(), 10'000);
            QTRY_COMPARE_WITH_TIMEOUT(boardOf(*device, third.id()), own.id(), 10'000);
            QCOMPARE(labelOf(*device, own.id()), QStringLiteral("B's own"));
            QCOMPARE(labelOf(*device, fresh.id()), QStringLiteral("Fresh"));
        }
        QVERIFY(SyncAccountFixture::boardRows(a).value(work.id()).isErased());
        for (SyncTestDevice* device : {&a, &back})
            QTRY_COMPARE_WITH_TIMEOUT(device->engine.pendingCount(), 0, 10'000);
    }

    // Both devices change the same entry's pin and the same board's name while neither syncs,
    // B first; whichever comes back first, both end with A's newer changes, as does the service.
    void newerChangeWins_data() {
        QTest::addColumn<bool>("newerBackFirst");
        QTest::newRow("newer change back first") << true;
        QTest::newRow("older change back first") << false;
    }
    void newerChangeWins() {
        QFETCH(bool, newerBackFirst);
        SyncTestDevice a;
        SyncTestDevice b;
        m_fixture.startSignedIn(a, b, kPassphrase);
        const ClipboardItem entry = copy(a, QStringLiteral("contested"));
        const ClipboardBoard shared =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Shared"), 0xFF22C55E));
        const ClipboardBoard aBoard =
            testing::waitFor(a.boards.createBoard(QStringLiteral("A's"), 0xFF3B82F6));
        const ClipboardBoard bBoard =
            testing::waitFor(b.boards.createBoard(QStringLiteral("B's"), 0xFFEF4444));
        QTRY_VERIFY_WITH_TIMEOUT(b.find(entry.id()) && b.boards.boards().size() == 3 &&
                                     a.boards.boards().size() == 3,
                                 10'000);

        setSyncing(a, false);
        setSyncing(b, false);
        testing::waitFor(b.repo.pinItem(entry.id(), bBoard.id()));
        testing::waitFor(b.boards.updateBoard(shared.id(), QStringLiteral("older"), 1));
        QTest::qWait(10);
        testing::waitFor(a.repo.pinItem(entry.id(), aBoard.id()));
        testing::waitFor(a.boards.updateBoard(shared.id(), QStringLiteral("newer"), 2));

        SyncTestDevice& firstBack = newerBackFirst ? a : b;
        SyncTestDevice& secondBack = newerBackFirst ? b : a;
        setSyncing(firstBack, true);
        QTRY_COMPARE_WITH_TIMEOUT(firstBack.engine.pendingCount(), 0, 10'000);
        setSyncing(secondBack, true);
        for (SyncTestDevice* device : {&a, &b}) {
            QTRY_COMPARE_WITH_TIMEOUT(boardOf(*device, entry.id()), aBoard.id(), 10'000);
            QTRY_COMPARE_WITH_TIMEOUT(labelOf(*device, shared.id()), QStringLiteral("newer"),
                                      10'000);
            QCOMPARE(device->boards.boardById(shared.id())->color(), 2u);
            QTRY_COMPARE_WITH_TIMEOUT(device->engine.pendingCount(), 0, 10'000);
        }
        QCOMPARE(SyncAccountFixture::boardRows(a).value(shared.id()).label,
                 QStringLiteral("newer"));
    }

    // A project set up by an earlier version: pins still travel with their entries (and the
    // board with them, from the entry's metadata), a board change says what to run, and once
    // the setup SQL ran again boards sync.
    void projectOfAnEarlierVersionSaysWhatToRun() {
        LocalbaseStack earlier(LocalbaseStack::Options{
            .setupSqlFile = QStringLiteral(QUILLET_SOURCE_DIR "/tests/sync/previous-setup.sql")});
        QVERIFY2(earlier.isRunning(), qPrintable(earlier.error()));
        m_fixture.newAccount(earlier);
        SyncTestDevice a;
        SyncTestDevice b;
        m_fixture.startSignedIn(earlier, a, b, kPassphrase);
        const ClipboardItem entry = copy(a, QStringLiteral("old project"));
        QTRY_VERIFY_WITH_TIMEOUT(b.find(entry.id()), 10'000);

        const ClipboardBoard work =
            testing::waitFor(b.boards.createBoard(QStringLiteral("Work"), 0xFF22C55E));
        testing::waitFor(b.repo.pinItem(entry.id(), work.id()));
        QTRY_COMPARE_WITH_TIMEOUT(int(b.engine.status()), int(SyncStatus::Error), 10'000);
        const QString message = b.engine.statusMessage().value_or(QString());
        QVERIFY2(message.contains(QStringLiteral("Boards cannot sync")) &&
                     message.contains(QStringLiteral("Run the setup SQL from Settings")),
                 qPrintable(message));
        QTRY_COMPARE_WITH_TIMEOUT(boardOf(a, entry.id()), work.id(), 10'000);
        QCOMPARE(labelOf(a, work.id()), QStringLiteral("Work"));

        QVERIFY(earlier.runSql(SyncTexts::setupSql(SyncTexts::SetupSql::All)));
        testing::waitFor(b.engine.refreshConnection());
        QCOMPARE(int(b.engine.status()), int(SyncStatus::Synced));
        QCOMPARE(b.engine.pendingCount(), 0);
        testing::waitFor(a.engine.refreshConnection());
        testing::waitFor(b.boards.updateBoard(work.id(), QStringLiteral("Job"), 0xFF22C55E));
        QTRY_COMPARE_WITH_TIMEOUT(labelOf(a, work.id()), QStringLiteral("Job"), 10'000);
    }
};

QTEST_MAIN(TestSyncPins)
#include "tst_syncpins.moc"

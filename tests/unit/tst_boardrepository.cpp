#include "FakePreferencesStore.h"
#include "services/BoardRepository.h"

#include <QSignalSpy>
#include <QTest>

#include "WaitFor.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString kKey = QStringLiteral("clipboard_boards_v1");

UuidGenerator counter() {
    return [n = 0]() mutable {
        return QStringLiteral("board-%1").arg(++n);
    };
}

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
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("  Work  "), 0xFF112233u));
        QCOMPARE(a.label(), QStringLiteral("Work"));
        testing::waitFor(repo.createBoard(QStringLiteral("B"), 1));
        const auto c = testing::waitFor(repo.createBoard(QStringLiteral("C"), 2));
        QCOMPARE(sortOrders(repo), (QList<qint64>{0, 1, 2}));
        testing::waitFor(repo.deleteBoard(QStringLiteral("board-2")));
        QCOMPARE(sortOrders(repo), (QList<qint64>{0, 1}));
        QCOMPARE(repo.boards().at(1).id(), c.id());
        const auto d = testing::waitFor(repo.createBoard(QStringLiteral("D"), 3));
        QCOMPARE(d.sortOrder(), 2);

        // What was written reads back the same.
        BoardRepository reloaded(prefs, counter());
        testing::waitFor(reloaded.initialize());
        QCOMPARE(reloaded.boards(), repo.boards());
        QCOMPARE(reloaded.categories().size(), 4);
        QCOMPARE(reloaded.categories().at(1), a.toCategory());
    }

    void ensureBoardKeepsExisting() {
        FakePreferencesStore prefs;
        BoardRepository repo(prefs, counter());
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("Mine"), 5));
        const auto same = testing::waitFor(repo.ensureBoard(a.id(), QStringLiteral("Theirs"), 9));
        QCOMPARE(same, a);
        const auto added = testing::waitFor(
            repo.ensureBoard(QStringLiteral("remote-id"), QStringLiteral(" R "), 7));
        QCOMPARE(added.id(), QStringLiteral("remote-id"));
        QCOMPARE(added.label(), QStringLiteral("R"));
        QCOMPARE(added.sortOrder(), 1);
    }

    void updateUnknownIdIsSilent() {
        FakePreferencesStore prefs;
        BoardRepository repo(prefs, counter());
        QSignalSpy notified(&repo, &BoardRepository::changed);
        testing::waitFor(repo.updateBoard(QStringLiteral("nope"), QStringLiteral("x"), 1));
        QCOMPARE(notified.count(), 0);
        QVERIFY(prefs.writtenKeys.isEmpty());
        const auto a = testing::waitFor(repo.createBoard(QStringLiteral("A"), 1));
        testing::waitFor(repo.updateBoard(a.id(), QStringLiteral(" New "), 2));
        QCOMPARE(repo.boards().at(0), ClipboardBoard(a.id(), QStringLiteral("New"), 2, 0));
    }

    void loadSortsAndSkipsUnreadable() {
        FakePreferencesStore prefs;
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
        QCOMPARE(ids, QStringList({"nosort", "mid", "late"}));
    }

    void unreadableStoreStartsEmpty() {
        FakePreferencesStore prefs;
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

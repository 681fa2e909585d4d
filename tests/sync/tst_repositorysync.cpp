/*
 * Tests how the clipboard repository turns items into sync payloads and back, merges remote items
 * into local history, creates boards from remote metadata and writes synced images into its image
 * folder. Each test builds its own Fixture, so the clock, settings and history start fresh every
 * time. Repository calls are asynchronous and are driven to completion with waitFor before
 * anything is asserted. Remote items come from the remote helper, which marks them as from the
 * device "other" and gives them the text "from afar", so a replacement is visible in the text.
 */
#include "FakeHistoryStack.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "models/SyncClipPayload.h"
#include "models/SyncRecord.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Dereferences the parsed optional without a check, so only valid ISO literals may be passed.
DateTime at(const char* text) {
    return *DateTime::parseIso(std::string_view(text));
}

// Retention off, settings and history loaded.
struct Fixture : FakeHistoryStack {
    // The clock is fixed at noon on 2024-06-01. The retention value must be seeded before
    // settings.load() so that the loaded settings carry it, and the repository is initialized only
    // after settings are loaded.
    Fixture()
        : FakeHistoryStack(at("2024-06-01T12:00:00Z")) {
        prefs.seed(QStringLiteral("retention_days"), qint64(-1));
        testing::waitFor(settings.load());
        testing::waitFor(repo.initialize());
    }
};

// The optional board lets a test file the remote item under a board id directly.
ClipboardItem remote(const QString& id, const char* created,
                     std::optional<QString> board = std::nullopt) {
    return ClipboardItem({.id = id,
                          .createdAt = at(created),
                          .text = QStringLiteral("from afar"),
                          .originDeviceId = QStringLiteral("other"),
                          .boardId = std::move(board)});
}

} // namespace

class TestRepositorySync final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A link keeps its favicon path in the payload, but an image's local file path is not carried.
    // On the way back, a record's extra fields fill what the payload lacks, and defaults fill the
    // rest.
    void payloadAndBack() {
        Fixture f;
        const ClipboardItem link({.id = QStringLiteral("l"),
                                  .type = ClipboardItemType::Link,
                                  .url = QStringLiteral("https://a.b"),
                                  .text = QStringLiteral("https://a.b"),
                                  .imageUrl = QStringLiteral("/tmp/fav.png"),
                                  .metadata = QStringLiteral("a.b")});
        QCOMPARE(f.repo.payloadFor(link).imageUrl, QStringLiteral("/tmp/fav.png"));
        const ClipboardItem image({.id = QStringLiteral("i"),
                                   .type = ClipboardItemType::Image,
                                   .imageUrl = QStringLiteral("/tmp/i.png"),
                                   .metadata = QStringLiteral("2 x 2")});
        QVERIFY(!f.repo.payloadFor(image).imageUrl);

        // The last member is the map of extra fields; its metadata and boardId are the fallbacks
        // used below.
        SyncRecord record{QStringLiteral("r"),
                          QStringLiteral("dev"),
                          at("2024-01-01T00:00:00Z"),
                          at("2024-01-02T00:00:00Z"),
                          QStringLiteral("file"),
                          QString(),
                          std::nullopt,
                          {{QStringLiteral("metadata"), QStringLiteral("from meta")},
                           {QStringLiteral("boardId"), QStringLiteral("b")}}};
        // A payload holding only text yields a Text item, with source app "Unknown", index 0 and
        // the record's update time.
        const ClipboardItem item =
            f.repo.itemFromPayload(SyncClipPayload{QStringLiteral("t")}, record);
        QCOMPARE(item.type(), ClipboardItemType::Text);
        QCOMPARE(item.sourceApp(), QStringLiteral("Unknown"));
        QCOMPARE(item.metadata(), QStringLiteral("from meta"));
        QCOMPARE(item.boardId(), QStringLiteral("b"));
        QCOMPARE(item.index(), 0);
        QCOMPARE(item.updatedAt(), record.updatedAt);
        // Metadata set in the payload itself (the fifth field here) wins over the record's
        // metadata.
        const ClipboardItem own =
            f.repo.itemFromPayload(SyncClipPayload{{}, {}, {}, {}, QStringLiteral("own")}, record);
        QCOMPARE(own.metadata(), QStringLiteral("own"));
    }

    // Merging compares the remote update time with the local entry's time: only a strictly later
    // one replaces, and a replacement keeps the entry's position in the list.
    void newerWinsAndPositionsHold() {
        Fixture f;
        testing::waitFor(
            f.repo.addFromLocalClipboard(ClipboardItem({.id = QStringLiteral("local"),
                                                        .createdAt = at("2024-05-01T00:00:00Z"),
                                                        .text = QStringLiteral("x")})));
        // The third argument is the remote update time; "a" was created in 2000 yet still goes in
        // front of "local".
        testing::waitFor(f.repo.mergeRemoteItem(remote(QStringLiteral("a"), "2000-01-01T00:00:00Z"),
                                                {}, at("2024-05-02T00:00:00Z")));
        QCOMPARE(f.ids(), QStringList({"a", "local"})); // new ids land in front, however old
        testing::waitFor(
            f.repo.addFromLocalClipboard(ClipboardItem({.id = QStringLiteral("newer"),
                                                        .createdAt = at("2024-05-03T00:00:00Z"),
                                                        .text = QStringLiteral("y")})));

        // Same id, only the board changes, so any replacement shows in boardId.
        ClipboardItem changed = remote(QStringLiteral("a"), "2000-01-01T00:00:00Z")
                                    .copyWith({.boardId = QStringLiteral("x")});
        // The stored update time of "a" is 2024-05-02T00:00:00Z from the first merge, so the same
        // time does not count as newer.
        testing::waitFor(
            f.repo.mergeRemoteItem(changed, {}, at("2024-05-02T00:00:00Z"))); // equal time: kept
        QVERIFY(!f.repo.itemById(QStringLiteral("a"))->boardId());
        testing::waitFor(f.repo.mergeRemoteItem(
            changed, {}, at("2024-05-02T00:00:01Z"))); // later: replaced in place
        // Replacing "a" one second later leaves it between "newer" and "local" rather than moving
        // it to the front.
        QCOMPARE(f.ids(), QStringList({"newer", "a", "local"}));
        QCOMPARE(f.repo.itemById(QStringLiteral("a"))->boardId(), QStringLiteral("x"));
        QCOMPARE(f.repo.items().at(1).index(), 2);

        // A local entry without an update time is compared by its creation time.
        testing::waitFor(
            f.repo.mergeRemoteItem(remote(QStringLiteral("local"), "2024-05-01T00:00:00Z"), {},
                                   at("2024-04-30T00:00:00Z")));
        QCOMPARE(f.repo.itemById(QStringLiteral("local"))->text(), QStringLiteral("x"));
        testing::waitFor(
            f.repo.mergeRemoteItem(remote(QStringLiteral("local"), "2024-05-01T00:00:00Z"), {},
                                   at("2024-05-01T00:00:01Z")));
        QCOMPARE(f.repo.itemById(QStringLiteral("local"))->text(), QStringLiteral("from afar"));
    }

    void boardsFromMetadata_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("created");
        // 4293870660 is 0xFFEF4444 written in decimal, the value checked below; a colour name is
        // not parsed, so no board is made.
        QTest::newRow("decimal colour") << "4293870660" << true;
        QTest::newRow("colour name") << "red" << false;
    }
    void boardsFromMetadata() {
        QFETCH(QString, color);
        QFETCH(bool, created);
        Fixture f;
        const OrderedStringMap meta{{QStringLiteral("boardId"), QStringLiteral("b1")},
                                    {QStringLiteral("boardLabel"), QStringLiteral("Work")},
                                    {QStringLiteral("boardColor"), color}};
        testing::waitFor(f.repo.mergeRemoteItem(
            remote(QStringLiteral("p"), "2024-01-01T00:00:00Z", QStringLiteral("b1")), meta,
            at("2024-01-01T00:00:00Z")));
        QCOMPARE(f.boards.boardById(QStringLiteral("b1")).has_value(), created);
        if (created)
            QCOMPARE(f.boards.boardById(QStringLiteral("b1"))->color(), 0xFFEF4444u);
        // Whether or not the board was created, the item is filed under b1 and not under history.
        QCOMPARE(f.repo.itemsForCategory(QStringLiteral("history")).size(), 0);
        QCOMPARE(f.repo.itemsForCategory(QStringLiteral("b1")).size(), 1);
    }

    void syncedImages_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("accepted");
        // Only a plain UUID is accepted; a path separator of either kind, a dot name or an empty
        // id must be refused.
        QTest::newRow("uuid") << "0f8fad5b-d9cb-469f-a165-70867728950e" << true;
        QTest::newRow("escape") << "../evil" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("nested") << "a/b" << false;
    }
    // A successful save must be an accepted id, and a QuilletError must be a refused one, so each
    // row checks exactly one branch.
    void syncedImages() {
        QFETCH(QString, id);
        QFETCH(bool, accepted);
        Fixture f;
        try {
            const QString path = f.repo.saveSyncedImage(id, QByteArray("\x89PNG"));
            QVERIFY(accepted);
            QCOMPARE(path,
                     QDir(f.repo.imageFolder()).absoluteFilePath(id + QStringLiteral(".png")));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("\x89PNG"));
            // Saving the same id again overwrites the file at the same path.
            f.repo.saveSyncedImage(id, QByteArray("second")); // replaces
            QFile again(path);
            QVERIFY(again.open(QIODevice::ReadOnly));
            QCOMPARE(again.readAll(), QByteArray("second"));
        } catch (const QuilletError& e) {
            QVERIFY(!accepted);
            QCOMPARE(e.kind(), QuilletError::Kind::Argument);
            // A refused id must leave no file, either directly in the fixture's directory or in
            // the image folder.
            QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                     QStringList());
            QCOMPARE(QDir(f.repo.imageFolder()).entryList(QDir::Files), QStringList());
        }
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRepositorySync)
#include "tst_repositorysync.moc"

/*
 * Checks how ClipboardMonitorService turns clipboard changes into history entries, using a fake
 * clipboard channel and a fake history stack. Each test builds a Fixture, starts its monitor,
 * changes the fake clipboard, runs one poll with tick() and then checks the repository, the stored
 * history, the picture files or the writes sent back to the channel. The Fixture's poll interval
 * is too long to fire, so tick() alone decides when a poll happens. The tests of change reports
 * build a monitor of their own that polls every 10 ms, and they wait on the event loop instead.
 */
#include "FakeClipboardChannel.h"
#include "FakeHistoryStack.h"
#include "WaitFor.h"
#include "services/ClipboardMonitorService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// A fixed instant, so every test's clock starts from the same time. parseIso must succeed for the
// dereference to be valid.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));
// An hour in milliseconds, far longer than any test runs, so the Fixture's monitor never polls by
// itself.
constexpr int kNoTimer = 3'600'000;

// The repository, clock, directory, capture control, settings and history used below come from
// FakeHistoryStack. The repository is initialized in the body, after the members below are built
// and before any test calls start().
struct Fixture : FakeHistoryStack {
    Fixture()
        : FakeHistoryStack(kNow) {
        testing::waitFor(repo.initialize());
    }
    // Both wait for the monitor's operation to finish, so a test's checks see its result.
    void start() { testing::waitFor(monitor.start()); }
    void tick() { testing::waitFor(monitor.poll()); }

    // Declared before monitor. Members are built in declaration order, so channel and nextId
    // already exist when monitor is built with them.
    FakeClipboardChannel channel;
    int nextId = 0;
    // Pictures go to an images folder in the test's directory. Ids come from the counter, so the
    // first id handed out is id-1 and the next is id-2.
    ClipboardMonitorService monitor{
        channel,  repo,
        clock,    dir.path() + QStringLiteral("/images"),
        &capture, [this] { return QStringLiteral("id-%1").arg(++nextId); },
        kNoTimer};
};

// Not a real picture: the data is bytes copies of 'x', so a test can compare the file's content
// exactly. Width and height are optional so that every metadata case can be reached.
ClipboardContent image(qsizetype bytes, std::optional<qint64> width, std::optional<qint64> height) {
    ClipboardContent c;
    c.type = QStringLiteral("image");
    c.data = QByteArray(bytes, 'x');
    c.width = width;
    c.height = height;
    return c;
}

} // namespace

class TestClipboardMonitor final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The singular is used only for 1, zero takes the plural, and thousands are grouped with
    // commas from 1,001 up.
    void charCountLabel_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("one") << qint64(1) << QStringLiteral("1 character");
        QTest::newRow("five") << qint64(5) << QStringLiteral("5 characters");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0 characters");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999 characters");
        QTest::newRow("1001") << qint64(1001) << QStringLiteral("1,001 characters");
        QTest::newRow("million") << qint64(1234567) << QStringLiteral("1,234,567 characters");
    }
    void charCountLabel() {
        QFETCH(qint64, count);
        QFETCH(QString, label);
        QCOMPARE(ClipboardMonitorService::charCountLabel(count), label);
    }

    // A text's metadata counts UTF-16 units, so "a" plus an emoji (a surrogate pair) counts 3. A
    // link's metadata is its host, an empty string when it has none, and the text itself when it
    // does not parse as a URI.
    void capturesEachKind_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("metadata");
        QTest::newRow("text") << "text"
                              << "hello"
                              << "5 characters";
        QTest::newRow("text with surrogate pair") << "text"
                                                  << "a\U0001F600"
                                                  << "3 characters";
        QTest::newRow("link") << "link"
                              << "https://example.org/x?y=1"
                              << "example.org";
        QTest::newRow("link without host") << "link"
                                           << "mailto:someone@example.org"
                                           << "";
        QTest::newRow("link that is no URI") << "link"
                                             << "http://exa mple.org"
                                             << "http://exa mple.org";
    }
    void capturesEachKind() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, metadata);
        Fixture f;
        f.start();
        f.channel.copyText(text, type);
        f.tick();
        QCOMPARE(f.repo.items().size(), 1);
        const ClipboardItem item = f.repo.items().first();
        QCOMPARE(clipboardItemTypeName(item.type()), type);
        QCOMPARE(item.text(), std::optional<QString>(text));
        // Only a link gets a URL.
        QCOMPARE(item.url().has_value(), type == QLatin1String("link"));
        QCOMPARE(item.metadata(), std::optional<QString>(metadata));
        // "Editor" is the app the fake channel reports when a test sets none.
        QCOMPARE(item.sourceApp(), QStringLiteral("Editor"));
        QCOMPARE(item.id(), QStringLiteral("id-1"));
    }

    // With both sizes the metadata is "640 x 480". Otherwise it is the byte size in KB, 100 bytes
    // giving "0 KB" and 3,000 bytes giving "3 KB", even when one side is known.
    void capturesImagesAsFiles_data() {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<std::optional<qint64>>("width");
        QTest::addColumn<std::optional<qint64>>("height");
        QTest::addColumn<QString>("metadata");
        QTest::newRow("sized") << qsizetype(300) << std::optional<qint64>(640)
                               << std::optional<qint64>(480) << "640 x 480";
        QTest::newRow("100 bytes")
            << qsizetype(100) << std::optional<qint64>() << std::optional<qint64>() << "0 KB";
        QTest::newRow("only width")
            << qsizetype(3000) << std::optional<qint64>(10) << std::optional<qint64>() << "3 KB";
    }
    void capturesImagesAsFiles() {
        QFETCH(qsizetype, bytes);
        QFETCH(std::optional<qint64>, width);
        QFETCH(std::optional<qint64>, height);
        QFETCH(QString, metadata);
        Fixture f;
        f.start();
        f.channel.copy(image(bytes, width, height));
        f.tick();
        QCOMPARE(f.repo.items().size(), 1);
        const ClipboardItem item = f.repo.items().first();
        QCOMPARE(item.metadata(), std::optional<QString>(metadata));
        // imageUrl is the path of the file written for the entry, named after its id in the images
        // folder.
        QFile file(*item.imageUrl());
        QVERIFY(file.fileName().endsWith(QStringLiteral("/images/id-1.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes are written unchanged, though they are not a PNG.
        QCOMPARE(file.readAll(), QByteArray(bytes, 'x'));
        // Screenshots are the user's alone: the file and its folder are owner-only.
        QCOMPARE(file.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(QFileInfo(file).path()).permissions() & 0x0777,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        // The same picture copied again is a new entry with its own file.
        f.channel.copy(image(bytes, width, height));
        f.tick();
        // Unlike a repeated text in baselineAndRepeats, a repeated picture is not dropped.
        QCOMPARE(f.repo.items().size(), 2);
    }

    // Each row holds something the monitor must drop: no content, an empty text, a link without
    // text, an image without data, and a files entry, which is a kind it does not capture.
    void nothingToCapture_data() {
        QTest::addColumn<std::optional<ClipboardContent>>("content");
        QTest::newRow("null") << std::optional<ClipboardContent>();
        QTest::newRow("empty text")
            << std::optional(ClipboardContent{QStringLiteral("text"), QString(), {}, {}, {}});
        QTest::newRow("missing text")
            << std::optional(ClipboardContent{QStringLiteral("link"), {}, {}, {}, {}});
        QTest::newRow("image without data")
            << std::optional(ClipboardContent{QStringLiteral("image"), {}, {}, {}, {}});
        QTest::newRow("other type") << std::optional(
            ClipboardContent{QStringLiteral("files"), QStringLiteral("/tmp/x"), {}, {}, {}});
    }
    void nothingToCapture() {
        QFETCH(std::optional<ClipboardContent>, content);
        Fixture f;
        f.start();
        // Setting the content directly lets a row hold nothing or malformed content. The bumped
        // count is what makes the poll read it.
        f.channel.content = content;
        ++f.channel.changeCount;
        f.tick();
        QVERIFY(f.repo.items().isEmpty());
    }

    // A copy the capture control turns away leaves nothing behind: no entry, no stored row, no
    // picture file; while paused the clipboard is not even read.
    void turnedAway_data() {
        // setup works as follows: "" changes nothing, and "list X" adds X to the ignored apps.
        // "only X" also keeps only the listed apps. "pause" pauses for 60 seconds, and "pause
        // over" then moves the clock 61 seconds on.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("app");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("kept");
        // KeePassXC and Seahorse are turned away with no list set, whatever the case of the name
        // and also under the Wayland app id. Under "only", an app the host does not name is turned
        // away too.
        QTest::newRow("password manager") << ""
                                          << "KeePassXC" << false << false;
        QTest::newRow("its picture, other case") << ""
                                                 << "keepassxc" << true << false;
        QTest::newRow("its Wayland app id") << ""
                                            << "org.keepassxc.KeePassXC" << false << false;
        QTest::newRow("seahorse") << ""
                                  << "Seahorse" << true << false;
        QTest::newRow("an editor") << ""
                                   << "Editor" << true << true;
        QTest::newRow("added by the user") << "list Signal"
                                           << "signal" << false << false;
        QTest::newRow("only listed: listed") << "only Editor"
                                             << "Editor" << false << true;
        QTest::newRow("only listed: another") << "only Editor"
                                              << "Firefox" << true << false;
        QTest::newRow("only listed: unknown") << "only Editor"
                                              << "" << false << false;
        QTest::newRow("paused") << "pause"
                                << "Editor" << true << false;
        QTest::newRow("pause over") << "pause over"
                                    << "Editor" << false << true;
    }
    void turnedAway() {
        QFETCH(QString, setup);
        QFETCH(QString, app);
        QFETCH(bool, picture);
        QFETCH(bool, kept);
        Fixture f;
        f.start();
        // "pause over" also starts with "pause", so it pauses first and then lets the pause run
        // out.
        if (setup.startsWith(QLatin1String("list ")))
            testing::waitFor(f.settings.setIgnoredApps({setup.mid(5)}));
        if (setup.startsWith(QLatin1String("only "))) {
            testing::waitFor(f.settings.setIgnoredApps({setup.mid(5)}));
            testing::waitFor(f.settings.setKeepOnlyListedApps(true));
        }
        if (setup.startsWith(QLatin1String("pause")))
            testing::waitFor(f.capture.pauseFor(60));
        if (setup == QLatin1String("pause over"))
            f.clock.advanceSeconds(61);
        // An empty app column means the host names no app.
        f.channel.appName = app.isEmpty() ? std::nullopt : std::optional<QString>(app);
        if (picture)
            f.channel.copy(image(100, 10, 10));
        else
            f.channel.copyText(QStringLiteral("hunter2"));
        f.tick();
        QCOMPARE(f.repo.items().size(), kept ? 1 : 0);
        // Nothing is stored in the history either, not just missing from the repository's list.
        QCOMPARE(f.history.stored().size(), kept ? 1 : 0);
        const QDir images(f.dir.path() + QStringLiteral("/images"));
        QCOMPARE(images.entryList(QDir::Files).size(), kept && picture ? 1 : 0);
        // Only a running pause skips the read. A turned-away app's copy is still read once.
        QCOMPARE(f.channel.reads, setup == QLatin1String("pause") ? 0 : 1);
    }

    // "Ignore the next copy" is used up by the next copy that would have been kept, and only by it.
    void ignoreNextCopy() {
        Fixture f;
        f.start();
        QSignalSpy changed(&f.capture, &CaptureControl::changed);
        f.capture.setIgnoreNext(true);
        // An empty text would not have been kept, so it leaves the mark set.
        f.channel.copyText(QString());
        f.tick();
        f.channel.appName = QStringLiteral("KeePassXC");
        f.channel.copyText(QStringLiteral("from the password manager"));
        f.tick();
        // The password manager's copy is turned away by the capture control, so it leaves the mark
        // set too.
        QVERIFY(f.capture.ignoresNext());
        f.channel.appName = QStringLiteral("Editor");
        f.channel.copyText(QStringLiteral("let go"));
        f.tick();
        QVERIFY(!f.capture.ignoresNext());
        // changed fires once for setting the mark and once when "let go" uses it up.
        QCOMPARE(changed.count(), 2);
        f.channel.copyText(QStringLiteral("kept"));
        f.tick();
        // Ids are handed out only to kept entries, so the first one kept is id-1.
        QCOMPARE(f.ids(), QStringList({"id-1"}));
        QCOMPARE(f.repo.items().first().text(), std::optional<QString>(QStringLiteral("kept")));
    }

    // A text put on the clipboard from the command line goes in as a copy would, once, and is
    // not kept while capture is paused.
    void copyTextFromTheCommandLine() {
        Fixture f;
        f.start();
        // Resolves true here and false while paused below. The entry appears on the next poll,
        // which sees the write's change, with the source app given.
        QVERIFY(testing::waitFor(
            f.monitor.copyText(QStringLiteral("scripted"), QStringLiteral("Command line"))));
        f.tick(); // the write's own change
        QCOMPARE(f.repo.items().size(), 1);
        QCOMPARE(f.repo.items().first().sourceApp(), QStringLiteral("Command line"));
        QCOMPARE(f.channel.writes.back().text, std::optional<QString>(QStringLiteral("scripted")));
        // While paused, the text is still written to the clipboard, but copyText resolves false
        // and no entry is added.
        testing::waitFor(f.capture.pauseUntilResumed());
        QVERIFY(!testing::waitFor(
            f.monitor.copyText(QStringLiteral("while paused"), QStringLiteral("x"))));
        QCOMPARE(f.channel.writes.back().text,
                 std::optional<QString>(QStringLiteral("while paused")));
        QCOMPARE(f.repo.items().size(), 1);
    }

    void baselineAndRepeats() {
        Fixture f;
        // Content that is there before start is the baseline and is never captured.
        f.channel.copyText(QStringLiteral("before start"));
        f.start();
        f.tick();
        QVERIFY(f.repo.items().isEmpty());
        f.channel.copyText(QStringLiteral("same"));
        f.tick();
        // An unchanged count means the clipboard is not read.
        f.tick(); // no change: nothing read
        // Copied again, "same" is read but dropped as a repeat of the last capture, so two reads
        // give one entry.
        f.channel.copyText(QStringLiteral("same"));
        f.tick();
        QCOMPARE(f.repo.items().size(), 1);
        QCOMPARE(f.channel.reads, 2);
    }

    // The same words copied again with formatting, or with other formatting, are a new entry
    // that keeps it; the same formatted copy again is not.
    void formattingMakesANewEntry() {
        Fixture f;
        f.start();
        // Copies "words" with the given HTML form and polls once.
        const auto copy = [&f](const std::optional<QString>& html) {
            ClipboardContent c;
            c.type = QStringLiteral("text");
            c.text = QStringLiteral("words");
            c.html = html;
            f.channel.copy(c);
            f.tick();
        };
        copy(std::nullopt);
        copy(QStringLiteral("<b>words</b>"));
        copy(QStringLiteral("<b>words</b>"));
        copy(QStringLiteral("<i>words</i>"));
        // The plain copy, the first <b> copy and the <i> copy are kept, and the second <b> copy is
        // a repeat. The list runs newest first.
        QCOMPARE(f.repo.items().size(), 3);
        QCOMPARE(f.repo.items()[0].html(), std::optional<QString>(QStringLiteral("<i>words</i>")));
        QCOMPARE(f.repo.items()[1].html(), std::optional<QString>(QStringLiteral("<b>words</b>")));
        QCOMPARE(f.repo.items()[2].html(), std::nullopt);
        // Put back, both forms go to the host.
        testing::waitFor(f.monitor.pasteItem(f.repo.items()[1]));
        QCOMPARE(f.channel.writes.back().html, f.repo.items()[1].html());
    }

    void restartComparesWithNewestStoredEntry() {
        Fixture f;
        f.start();
        f.channel.copyText(QStringLiteral("kept"));
        f.tick();
        // A second monitor has no memory of the last capture; the repository still drops it.
        ClipboardMonitorService again(f.channel, f.repo, f.clock, f.dir.path(), nullptr, randomUuid,
                                      kNoTimer);
        testing::waitFor(again.start());
        // The same text as the newest stored entry, so the repository keeps one.
        f.channel.copyText(QStringLiteral("kept"));
        testing::waitFor(again.poll());
        QCOMPARE(f.repo.items().size(), 1);
    }

    void pasteBackIsNotCaptured() {
        Fixture f;
        f.start();
        f.channel.copyText(QStringLiteral("https://example.org"), QStringLiteral("link"));
        f.tick();
        f.channel.copyText(QStringLiteral("newer"));
        f.tick();
        // The list runs newest first, so last() is the link copied first.
        const ClipboardItem link = f.repo.items().last();
        testing::waitFor(f.monitor.pasteItem(link));
        QCOMPARE(f.channel.writes.size(), size_t(1));
        QCOMPARE(f.channel.writes[0].type, QStringLiteral("link"));
        QCOMPARE(f.channel.writes[0].text,
                 std::optional<QString>(QStringLiteral("https://example.org")));
        QVERIFY(!f.channel.writes[0].imagePath);
        // Neither the poll that sees the write's change nor the next one captures it, and the
        // pasted entry does not move up: "newer" stays first.
        f.tick();
        f.tick();
        QCOMPARE(f.repo.items().size(), 2);
        QCOMPARE(*f.repo.items().first().text(), QStringLiteral("newer"));
        // The next real copy is captured again.
        f.channel.copyText(QStringLiteral("after"));
        f.tick();
        QCOMPARE(f.repo.items().size(), 3);
    }

    // A host that reports owner changes (XFixes on X11) gets copies captured without waiting
    // for the poll; the baseline and paste-back rules hold the same.
    void reportedChangesAreCapturedAtOnce() {
        Fixture f;
        // With reportsChanges, the fake reports each change and the monitor captures it from the
        // event loop. QTRY_COMPARE spins that loop until the entry appears.
        f.channel.reportsChanges = true;
        f.channel.copyText(QStringLiteral("before start"));
        f.start();
        QVERIFY(f.repo.items().isEmpty());
        f.channel.copyText(QStringLiteral("reported"));
        QTRY_COMPARE(f.repo.items().size(), 1);
        QCOMPARE(*f.repo.items().first().text(), QStringLiteral("reported"));
        f.channel.copyText(QStringLiteral("second"));
        QTRY_COMPARE(f.repo.items().size(), 2);
        // last() is the oldest entry. Pasting it back is not captured, even with a poll after it.
        testing::waitFor(f.monitor.pasteItem(f.repo.items().last()));
        f.tick();
        QCOMPARE(f.repo.items().size(), 2);
        f.channel.copyText(QStringLiteral("after"));
        QTRY_COMPARE(f.repo.items().size(), 3);
        // The count was already seen through the report, so the poll finds no change.
        f.tick(); // the poll finds nothing new
        QCOMPARE(f.repo.items().size(), 3);
    }

    // The poll is the fallback for hosts that may miss a change; where the host reports every
    // change, an idle program is not woken by it.
    void pollRunsOnlyWhereTheHostMayMissChanges_data() {
        QTest::addColumn<bool>("everyChange");
        QTest::addColumn<int>("readsOfAnUnreportedChange");
        QTest::newRow("host may miss changes") << false << 1;
        QTest::newRow("host reports every change") << true << 0;
    }
    void pollRunsOnlyWhereTheHostMayMissChanges() {
        QFETCH(bool, everyChange);
        QFETCH(int, readsOfAnUnreportedChange);
        Fixture f;
        // This test uses a channel and monitor of its own, polling every 10 ms, with no capture
        // control and random ids.
        FakeClipboardChannel channel;
        channel.reportsChanges = true;
        channel.everyChange = everyChange;
        ClipboardMonitorService monitor{
            channel, f.repo,     f.clock, f.dir.path() + QStringLiteral("/images"),
            nullptr, randomUuid, 10};
        testing::waitFor(monitor.start());
        // A change with no report, which only a poll can see. At a 10 ms interval, a running poll
        // finds it within the 100 ms wait.
        ++channel.changeCount; // a change nobody reported
        QTest::qWait(100);
        QCOMPARE(channel.reads, readsOfAnUnreportedChange);
        // A reported copy is captured in both rows.
        channel.copyText(QStringLiteral("reported"));
        QTRY_COMPARE(f.repo.items().size(), 1);
    }

    // Without the poll, the host's report of our own write is what consumes the paste-back mark:
    // the write is not captured, and the copy after it is.
    void pasteBackWhereNothingPolls() {
        Fixture f;
        FakeClipboardChannel channel;
        channel.reportsChanges = true;
        channel.everyChange = true;
        ClipboardMonitorService monitor{
            channel, f.repo,     f.clock, f.dir.path() + QStringLiteral("/images"),
            nullptr, randomUuid, 10};
        testing::waitFor(monitor.start());
        channel.copyText(QStringLiteral("older"));
        channel.copyText(QStringLiteral("newer"));
        QTRY_COMPARE(f.repo.items().size(), 2);
        // last() is the oldest entry, "older".
        testing::waitFor(monitor.pasteItem(f.repo.items().last()));
        // After 50 ms of event loop, the report of the write has been handled and nothing was
        // captured.
        QTest::qWait(50);
        QCOMPARE(f.repo.items().size(), 2);
        channel.copyText(QStringLiteral("after the paste-back"));
        QTRY_COMPARE(f.repo.items().size(), 3);
        QCOMPARE(*f.repo.items().first().text(), QStringLiteral("after the paste-back"));
    }

    void hostFailures() {
        Fixture f;
        f.start();
        // A failing count reads as -1: the first such tick differs and reads, later ones do not.
        f.channel.failChangeCount = true;
        f.channel.copyText(QStringLiteral("during outage"));
        // The first tick reads and captures "during outage", and the second sees -1 again and
        // reads nothing.
        f.tick();
        f.tick();
        QCOMPARE(f.channel.reads, 1);
        QCOMPARE(f.repo.items().size(), 1);
        // Back again, the content is read once more and dropped as the last capture.
        f.channel.failChangeCount = false;
        // The count no longer matches -1, so the content is read, but it matches the last capture.
        f.tick();
        QCOMPARE(f.channel.reads, 2);
        QCOMPARE(f.repo.items().size(), 1);
        // A failed read gives that change up for good.
        f.channel.failRead = true;
        f.channel.copyText(QStringLiteral("lost"));
        // QTest expects this exact warning and fails the test if it is never logged.
        QTest::ignoreMessage(QtWarningMsg, "Clipboard capture failed: service: read failed");
        f.tick();
        f.channel.failRead = false;
        // The count has not changed since the failed read, so "lost" is not read again.
        f.tick();
        QCOMPARE(f.repo.items().size(), 1);
    }

    void unknownAppName() {
        Fixture f;
        f.start();
        // When the host names no app, the entry gets "Unknown".
        f.channel.appName.reset();
        f.channel.copyText(QStringLiteral("x"));
        f.tick();
        QCOMPARE(f.repo.items().first().sourceApp(), QStringLiteral("Unknown"));
    }
};

QTEST_GUILESS_MAIN(TestClipboardMonitor)
#include "tst_clipboardmonitor.moc"

/*
 * Desktop tests that drive the X11 host code against a live X server. The xclip and xdotool tools
 * and a helper peer program make copies, selections, focus changes and key presses. The tests then
 * check what the clipboard monitor stores, what it writes back, and how the overlay window, hotkey
 * registrar and paste target behave. Fixture joins a real X11ClipboardChannel to a
 * ClipboardMonitorService over a fake history stack; copy() reads the change count, copies, waits
 * for the count to move, then polls once. Peer processes must print "ready" before a test goes on,
 * and are killed when their Peer object goes out of scope.
 */
#include "FakeHistoryStack.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "nativehost/LocalMenuBarChannel.h"
#include "nativehost/QtScreenGeometry.h"
#include "nativehost/X11ActiveWindowPaster.h"
#include "nativehost/X11ClipboardChannel.h"
#include "nativehost/X11Display.h"
#include "nativehost/X11HotkeyRegistrar.h"
#include "services/ClipboardMonitorService.h"
#include "services/OverlayWindowService.h"
#include "ui/platform/OverlayWindow.h"
#include "ui/platform/WidgetWindowManager.h"
#include "utils/DisplayLayout.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <optional>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Fixed time given to every FakeHistoryStack here, so entries get a known timestamp; the
// dereference assumes the literal always parses.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// Runs an outside program to its end while this process keeps answering the X server (it may
// own the clipboard the program reads).
QByteArray runTool(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    // Waiting through QSignalSpy::wait instead of QProcess::waitForFinished keeps the event loop
    // turning, which is how this process answers the X server while the tool runs. Failing to
    // start within 5 s or to finish within 10 s ends the whole test run through qFatal, printing
    // the tool's state and standard error.
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000))
        qFatal("could not start %s", qPrintable(program));
    // The default argument is a null array, so nothing is written unless input is passed; a
    // non-null empty array still takes this branch and writes zero bytes.
    if (!input.isNull())
        process.write(input);
    // Closing the write channel gives the tool end of input, so a tool reading standard input does
    // not wait for more.
    process.closeWriteChannel();
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(10000)) {
        qFatal("%s did not finish (state %d): %s", qPrintable(program), int(process.state()),
               process.readAllStandardError().constData());
    }
    return process.readAllStandardOutput();
}

void copyWithXclip(const QByteArray& bytes, const QString& target = {}) {
    // The bytes reach xclip through a temporary file passed with -i; the file is removed when this
    // function returns, after runTool has waited for xclip to finish.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("could not write the copy's data");
    QStringList args{QStringLiteral("-selection"), QStringLiteral("clipboard")};
    // Without a target xclip offers its default text type; with one, such as image/png, the bytes
    // are offered under that type.
    if (!target.isEmpty())
        args << QStringLiteral("-t") << target;
    args << QStringLiteral("-i") << file.fileName();
    runTool(QStringLiteral("xclip"), args);
}

// Sets the primary selection as a program does when text is selected in it.
void selectWithXclip(const QByteArray& text) {
    // Same path as copyWithXclip, for the primary selection and always as plain text.
    QTemporaryFile file;
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        qFatal("could not write the selection's data");
    runTool(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("primary"),
                                      QStringLiteral("-i"), file.fileName()});
}

QByteArray readWithXclip(const QString& selection) {
    // With -o xclip prints the named selection ("clipboard" or "primary"), and runTool returns
    // that output.
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), selection, QStringLiteral("-o")});
}

void xdotool(const QStringList& args) {
    runTool(QStringLiteral("xdotool"), args);
}

QByteArray pngBytes(int width, int height) {
    // Tests compare this result with a second call of the same size, so they rely on the same size
    // always encoding to the same bytes.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Gives a window the focus the way a pager does (window managers may hold back a new window).
void activateWindow(const QString& title) {
    // The title is anchored with ^ and $ so only a window of exactly that name matches; the two
    // --sync flags make xdotool wait until such a window exists and until it is active.
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
             QLatin1Char('^') + title + QLatin1Char('$'), QStringLiteral("windowactivate"),
             QStringLiteral("--sync")});
}

// Another X client, started in one of the peer's modes.
class Peer final {
public:
    // Starts the peer program at the X11_PEER path and waits up to 60 s for its first output;
    // ready() is true only if that first chunk contains "ready". Later output is never read.
    explicit Peer(const QStringList& args) {
        m_process.start(QStringLiteral(X11_PEER), args);
        QSignalSpy output(&m_process, &QProcess::readyReadStandardOutput);
        // The first graphical program on a fresh machine can take long to come up.
        m_ready = output.wait(60000) && m_process.readAllStandardOutput().contains("ready");
    }
    ~Peer() {
        // Killing the peer ends whatever it holds on the X server (clipboard ownership, a key
        // grab, a window), so each peer's effects end with its scope.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

// FakeHistoryStack supplies repo, clock, dir and randomUuid; as a base it is built before channel
// and monitor, which use them.
struct Fixture : FakeHistoryStack {
    Fixture()
        : FakeHistoryStack(kNow) {
        // The repository is initialized before the monitor starts, and both are awaited, so a test
        // begins with a running monitor.
        testing::waitFor(repo.initialize());
        testing::waitFor(monitor.start());
    }

    // Copies with xclip and runs one poll as soon as the change has reached this process.
    void copy(const QByteArray& bytes, const QString& target = {}) {
        // The count is read before xclip runs so a change landing during the copy is not missed:
        // with 5 before, the wait ends once the count reads anything but 5.
        const qint64 before = changeCount();
        copyWithXclip(bytes, target);
        pollAfterChange(before);
    }
    void pollAfterChange(qint64 before) {
        // Waits up to 5 s for the owner change to show in the channel's count, then runs one poll
        // of the monitor.
        QTRY_VERIFY_WITH_TIMEOUT(changeCount() != before, 5000);
        testing::waitFor(monitor.poll());
    }
    qint64 changeCount() { return *testing::waitFor(channel.getChangeCount()); }

    // channel is declared before monitor so it is constructed first; the service is handed this
    // channel in its constructor.
    X11ClipboardChannel channel;
    // Images captured from the clipboard are written under an images folder inside the fixture's
    // directory.
    ClipboardMonitorService monitor{
        channel, repo,       clock,    dir.path() + QStringLiteral("/images"),
        nullptr, randomUuid, 3'600'000};
};

} // namespace

class TestX11Host final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Pays for the cold start of a graphical client once, before anything is timed.
        Peer warmUp({QStringLiteral("window")});
        QVERIFY(warmUp.ready());
    }

    void copiesBecomeEntries() {
        // The peer's window is activated before the fixture exists, and the 30 s wait makes
        // frontmostAppName name PeerApp, the peer's application name, before any copy, so every
        // entry records it.
        Peer app({QStringLiteral("window")});
        QVERIFY(app.ready());
        activateWindow(QStringLiteral("Peer window"));
        Fixture f;
        QTRY_COMPARE_WITH_TIMEOUT(testing::waitFor(f.channel.frontmostAppName()),
                                  std::optional<QString>(QStringLiteral("PeerApp")), 30000);
        // items() lists newest first, so this text ends up at index 2; its metadata counts its 16
        // characters.
        f.copy("hello from xclip");
        // The surrounding spaces and the newline are dropped: the stored URL is the trimmed one,
        // and its metadata is the host alone.
        f.copy("  https://example.org/path?q=1\n");
        f.copy(pngBytes(640, 480), QStringLiteral("image/png"));

        const QList<ClipboardItem> items = f.repo.items();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[2].type(), ClipboardItemType::Text);
        QCOMPARE(items[2].text(), std::optional<QString>(QStringLiteral("hello from xclip")));
        QCOMPARE(items[2].metadata(), std::optional<QString>(QStringLiteral("16 characters")));
        QCOMPARE(items[1].type(), ClipboardItemType::Link);
        QCOMPARE(items[1].url(),
                 std::optional<QString>(QStringLiteral("https://example.org/path?q=1")));
        QCOMPARE(items[1].metadata(), std::optional<QString>(QStringLiteral("example.org")));
        QCOMPARE(items[0].type(), ClipboardItemType::Image);
        QCOMPARE(items[0].metadata(), std::optional<QString>(QStringLiteral("640 x 480")));
        // The image is stored as a file at imageUrl, and its bytes must equal a fresh PNG of the
        // same size.
        QFile file(*items[0].imageUrl());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pngBytes(640, 480));
        for (const auto& item : items)
            QCOMPARE(item.sourceApp(), QStringLiteral("PeerApp"));
    }

    // Through XWayland the source is the X11 program that owns the copy: named by its windows,
    // none for a program without one (or a compositor's mirror of a Wayland program's copy), and
    // never this program. On an X11 desktop the active window names it, unless it is ours.
    void sourceAppOfACopy_data() {
        // Each row names who makes the copy; expected is what the selection-owner channel reports
        // afterwards, empty for no source.
        QTest::addColumn<QString>("copier");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("an X11 program's window") << "peer" << std::optional<QString>("PeerApp");
        QTest::newRow("a program without windows") << "xclip" << std::optional<QString>();
        QTest::newRow("this program, the strip open") << "self" << std::optional<QString>();
    }
    void sourceAppOfACopy() {
        QFETCH(QString, copier);
        QFETCH(std::optional<QString>, expected);
        // Only channel, which asks the selection owner, is checked at the end; active, which asks
        // the active window, is used only in the "self" row.
        X11ClipboardChannel channel(X11ClipboardChannel::SourceApp::SelectionOwner);
        X11ClipboardChannel active(X11ClipboardChannel::SourceApp::ActiveWindow);
        WidgetWindowManager windows;
        std::optional<Peer> peer;
        // Read before any copy so the final wait sees this copy's change.
        const qint64 before = *testing::waitFor(channel.getChangeCount());
        if (copier == QLatin1String("peer")) {
            // The peer copies as it starts and keeps running, so it stays the owner until the
            // optional is destroyed at the end of the test.
            peer.emplace(QStringList{QStringLiteral("copy"), QStringLiteral("from a window")});
            QVERIFY(peer->ready());
        } else if (copier == QLatin1String("xclip")) {
            copyWithXclip("from xclip");
        } else {
            // This program becomes the owner by writing through the channel while its own window
            // is shown and active.
            testing::waitFor(windows.prepare(WindowOptions{QSize(800, 264)}));
            testing::waitFor(windows.show());
            testing::waitFor(windows.focus());
            QTRY_VERIFY_WITH_TIMEOUT(windows.window()->isActiveWindow(), 5000);
            ClipboardWriteRequest request;
            request.text = QStringLiteral("put back");
            testing::waitFor(channel.writeClipboard(request));
            // Our own window, active, names no source either.
            QTRY_COMPARE_WITH_TIMEOUT(testing::waitFor(active.frontmostAppName()),
                                      std::optional<QString>(), 5000);
        }
        // Waits for ownership to change, so the answer checked below is about the new owner.
        QTRY_VERIFY_WITH_TIMEOUT(*testing::waitFor(channel.getChangeCount()) != before, 5000);
        QCOMPARE(testing::waitFor(channel.frontmostAppName()), expected);
    }

    void sameTextTwiceIsOneEntry() {
        Fixture f;
        // The second identical copy still changes the owner, so copy() waits and polls again, but
        // the repository keeps a single entry.
        f.copy("twice");
        f.copy("twice");
        QCOMPARE(f.repo.items().size(), 1);
    }

    void secretCopiesAreNotOffered() {
        Fixture f;
        // The peer copies as it starts, so the count is taken before it is launched.
        const qint64 before = f.changeCount();
        // The peer's copy carries the x-kde-passwordManagerHint type set to "secret"; the poll
        // after its change must store nothing.
        Peer secret({QStringLiteral("secret"), QStringLiteral("hunter2")});
        QVERIFY(secret.ready());
        f.pollAfterChange(before);
        QVERIFY(f.repo.items().isEmpty());
        // The same kind of copy without the mark is captured.
        f.copy("hunter3");
        QCOMPARE(f.repo.items().size(), 1);
    }

    // Text is selected while a mouse button, then Shift, is held: no entry until it is released,
    // then one for the finished selection; a selection extending it replaces that entry.
    void selectionIsKeptOnceFinished() {
        Fixture f;
        // The first argument turns on capture of the primary selection;
        // selectionAndClipboardInStep passes true for the second as well to keep selection and
        // clipboard in step, and here that is off.
        f.monitor.setSelectionCapture(true, false);
        const int settle = ClipboardMonitorService::kSelectionSettleMs;
        // Button 1 stays down through xdotool while the partial selections are made.
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        const auto mouseUp = [] {
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        };
        // The guard lifts the button if a check returns early; it is dismissed and the button
        // lifted by hand so the release happens once, exactly here.
        auto release = qScopeGuard(mouseUp);
        for (const char* partial : {"sel", "select", "selected te"})
            selectWithXclip(partial);
        // Waiting three times kSelectionSettleMs shows that the held button, not a short wait, is
        // why nothing is stored yet.
        QTest::qWait(3 * settle);
        QVERIFY(f.repo.items().isEmpty());
        release.dismiss();
        mouseUp();
        // Only the last partial selection, "selected te", becomes an entry once the button is up.
        QTRY_COMPARE_WITH_TIMEOUT(f.repo.items().size(), 1, 5000);
        QCOMPARE(f.repo.items().front().text(),
                 std::optional<QString>(QStringLiteral("selected te")));
        QVERIFY(f.repo.items().front().fromSelection());

        // "selected text" begins with "selected te", so it extends the kept selection and replaces
        // its entry instead of adding one, as the size of 1 confirms.
        selectWithXclip("selected text");
        QTRY_COMPARE_WITH_TIMEOUT(f.repo.items().front().text(),
                                  std::optional<QString>(QStringLiteral("selected text")), 5000);
        QCOMPARE(f.repo.items().size(), 1);

        // Holding Shift holds back capture the same way the button did.
        xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
        const auto shiftUp = [] {
            xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
        };
        auto releaseShift = qScopeGuard(shiftUp);
        selectWithXclip("something else");
        QTest::qWait(3 * settle);
        QCOMPARE(f.repo.items().size(), 1);
        releaseShift.dismiss();
        shiftUp();
        // "something else" does not extend the kept text, so releasing Shift adds a second entry
        // at the front.
        QTRY_COMPARE_WITH_TIMEOUT(f.repo.items().size(), 2, 5000);
        QCOMPARE(f.repo.items().front().text(),
                 std::optional<QString>(QStringLiteral("something else")));
    }

    void secretSelectionIsNotKept() {
        Fixture f;
        f.monitor.setSelectionCapture(true, false);
        // The peer sets the marked text as the primary selection as it starts.
        Peer secret({QStringLiteral("secret-selection"), QStringLiteral("hunter2")});
        QVERIFY(secret.ready());
        // Four settle periods give the monitor time to act on the selection before the empty
        // check.
        QTest::qWait(4 * ClipboardMonitorService::kSelectionSettleMs);
        QVERIFY(f.repo.items().isEmpty());
        // The same selection without the mark is kept.
        selectWithXclip("hunter3");
        QTRY_COMPARE_WITH_TIMEOUT(f.repo.items().size(), 1, 5000);
    }

    // In step: a finished selection is also the clipboard, a copy also the selection, and
    // neither comes back as a second entry.
    void selectionAndClipboardInStep() {
        Fixture f;
        // Both true: finished selections are also written to the clipboard, and copies to the
        // primary selection.
        f.monitor.setSelectionCapture(true, true);
        selectWithXclip("picked");
        QTRY_COMPARE_WITH_TIMEOUT(f.repo.items().size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(readWithXclip(QStringLiteral("clipboard")), QByteArray("picked"),
                                  5000);
        // The size of 2 after this poll shows the clipboard write mirrored from "picked" did not
        // add an entry of its own.
        f.copy("copied");
        QCOMPARE(f.repo.items().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(readWithXclip(QStringLiteral("primary")), QByteArray("copied"),
                                  5000);
        // After four more settle periods the mirrored selection still has not come back: front is
        // "copied" from the clipboard, back is "picked" from the selection.
        QTest::qWait(4 * ClipboardMonitorService::kSelectionSettleMs);
        QCOMPARE(f.repo.items().size(), 2);
        QVERIFY(!f.repo.items().front().fromSelection());
        QVERIFY(f.repo.items().back().fromSelection());
    }

    void pasteBackWritesTheClipboard() {
        Fixture f;
        f.copy("first");
        f.copy(pngBytes(32, 16), QStringLiteral("image/png"));
        f.copy("last");
        QCOMPARE(f.repo.items().size(), 3);

        const QStringList readArgs{QStringLiteral("-o"), QStringLiteral("-selection"),
                                   QStringLiteral("clipboard")};
        // items()[2] is the oldest entry, "first"; pasting it back makes the clipboard give that
        // text to xclip.
        testing::waitFor(f.monitor.pasteItem(f.repo.items()[2]));
        QCOMPARE(runTool(QStringLiteral("xclip"), readArgs), QByteArray("first"));
        // items()[1] is read after the first paste-back, so the order is expected to stay as it
        // was; reading as image/png must give the bytes of a fresh 32×16 PNG.
        testing::waitFor(f.monitor.pasteItem(f.repo.items()[1]));
        QCOMPARE(runTool(QStringLiteral("xclip"), readArgs + QStringList{"-t", "image/png"}),
                 pngBytes(32, 16));
        // Two polls 200 ms apart see the clipboard left by our own writes, and must add no
        // entries.
        testing::waitFor(f.monitor.poll());
        QTest::qWait(200);
        testing::waitFor(f.monitor.poll());
        QCOMPARE(f.repo.items().size(), 3);
    }

    // A formatted copy keeps its HTML beside the text and goes back in both forms; put back as
    // plain text, the clipboard offers no HTML at all.
    void formattedTextGoesBackInBothForms() {
        Fixture f;
        // The é checks UTF-8 handling in both the HTML and the plain-text forms.
        const QString html = QStringLiteral("<p><b>Bold</b> and <i>caf\u00e9</i></p>");
        const qint64 before = f.changeCount();
        Peer editor({QStringLiteral("formatted"), QStringLiteral("Bold and caf\u00e9"), html});
        QVERIFY(editor.ready());
        f.pollAfterChange(before);
        QCOMPARE(f.repo.items().size(), 1);
        const ClipboardItem item = f.repo.items().first();
        QCOMPARE(item.type(), ClipboardItemType::Text);
        QCOMPARE(item.text(), std::optional<QString>(QStringLiteral("Bold and caf\u00e9")));
        QVERIFY(item.html());
        // contains rather than equality, so markup around the fragment is accepted; on failure the
        // stored HTML is printed.
        QVERIFY2(item.html()->contains(html), qPrintable(*item.html()));

        const QStringList read{QStringLiteral("-o"), QStringLiteral("-selection"),
                               QStringLiteral("clipboard"), QStringLiteral("-t")};
        // TARGETS asks the owner for the list of types it offers, one per line.
        const auto targets = [&] {
            return runTool(QStringLiteral("xclip"), read + QStringList{"TARGETS"});
        };
        testing::waitFor(f.monitor.pasteItem(item));
        QVERIFY(targets().contains("text/html"));
        QVERIFY(QString::fromUtf8(runTool(QStringLiteral("xclip"), read + QStringList{"text/html"}))
                    .contains(html));
        QCOMPARE(runTool(QStringLiteral("xclip"), read + QStringList{"UTF8_STRING"}),
                 QStringLiteral("Bold and caf\u00e9").toUtf8());

        // copyWith with clearHtml gives the same entry without HTML; pasted back, text/html must
        // vanish from TARGETS while UTF8_STRING still gives the text.
        testing::waitFor(f.monitor.pasteItem(item.copyWith({.clearHtml = true})));
        const QByteArray plainTargets = targets();
        QVERIFY2(!plainTargets.contains("text/html"), plainTargets.constData());
        QCOMPARE(runTool(QStringLiteral("xclip"), read + QStringList{"UTF8_STRING"}),
                 QStringLiteral("Bold and caf\u00e9").toUtf8());
    }

    // A file manager's copy (or cut) of files is one entry of the files; put back, the clipboard
    // offers them in the three forms file managers read (KDE's only when cut) and their paths
    // as text, as xclip reads each of them.
    void filesGoBackInEveryForm_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("copied") << false;
        QTest::newRow("cut") << true;
    }
    void filesGoBackInEveryForm() {
        QFETCH(bool, cut);
        QTemporaryDir files;
        // A name with a space and é exercises URI encoding; the folder shows folders are carried
        // along with files.
        const QString spaced = files.filePath(QStringLiteral("caf\u00e9 menu.txt"));
        const QString folder = files.filePath(QStringLiteral("Photos"));
        QVERIFY(QDir().mkpath(folder));
        QFile text(spaced);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        // toEncoded percent-encodes, so é becomes %C3%A9 (its UTF-8 bytes) and the space %20, as
        // the next check confirms.
        const QStringList uris{QString::fromUtf8(QUrl::fromLocalFile(spaced).toEncoded()),
                               QString::fromUtf8(QUrl::fromLocalFile(folder).toEncoded())};
        QVERIFY(uris[0].contains(QLatin1String("caf%C3%A9%20menu.txt")));
        Fixture f;
        const qint64 before = f.changeCount();
        // The peer offers the URI list with CRLF line ends, GNOME's copied-files form, KDE's cut
        // mark ("1" or "0") and the local paths as text.
        Peer fileManager(QStringList{QStringLiteral("files"),
                                     cut ? QStringLiteral("cut") : QStringLiteral("copy")} +
                         uris);
        QVERIFY(fileManager.ready());
        f.pollAfterChange(before);
        QCOMPARE(f.repo.items().size(), 1);
        const ClipboardItem item = f.repo.items().first();
        QCOMPARE(item.type(), ClipboardItemType::Files);
        // The entry's text is the local paths joined by newlines; the metadata counts both, the
        // folder included, as "2 files".
        QCOMPARE(item.text(), std::optional<QString>(spaced + QLatin1Char('\n') + folder));
        QCOMPARE(item.metadata(), std::optional<QString>(QStringLiteral("2 files")));
        // GNOME's form is the verb line followed by one URI per line with no trailing newline; the
        // entry keeps exactly these bytes.
        const QByteArray gnome =
            QByteArray(cut ? "cut" : "copy") + '\n' + uris.join(QLatin1Char('\n')).toUtf8();
        QCOMPARE(item.files(), std::optional<QString>(QString::fromUtf8(gnome)));

        testing::waitFor(f.monitor.pasteItem(item));
        const QStringList read{QStringLiteral("-o"), QStringLiteral("-selection"),
                               QStringLiteral("clipboard"), QStringLiteral("-t")};
        const auto readAs = [&](const char* type) {
            return runTool(QStringLiteral("xclip"), read + QStringList{QString::fromLatin1(type)});
        };
        const QList<QByteArray> targets = readAs("TARGETS").split('\n');
        QVERIFY(targets.contains("text/uri-list"));
        QVERIFY(targets.contains("x-special/gnome-copied-files"));
        // The KDE type is offered back only for a cut, although the peer also offered it, as "0",
        // for a copy.
        QCOMPARE(targets.contains("application/x-kde-cutselection"), cut);
        // Every line of the URI list ends with CRLF, the last one too.
        QCOMPARE(readAs("text/uri-list"), (uris[0] + "\r\n" + uris[1] + "\r\n").toUtf8());
        QCOMPARE(readAs("x-special/gnome-copied-files"), gnome);
        if (cut)
            QCOMPARE(readAs("application/x-kde-cutselection"), QByteArray("1"));
        QCOMPARE(readAs("UTF8_STRING"), (spaced + QLatin1Char('\n') + folder).toUtf8());
        // Put back as plain text: the paths alone.
        testing::waitFor(f.monitor.pasteItem(item.copyWith({.clearFiles = true})));
        QVERIFY(!readAs("TARGETS").contains("text/uri-list"));
        QCOMPARE(readAs("UTF8_STRING"), (spaced + QLatin1Char('\n') + folder).toUtf8());
    }

    // With XFixes (Xvfb has it) the owner changes alone drive capture: the fixture's poll never
    // fires within the test, and nothing here polls by hand.
    void ownerChangesCaptureWithoutPolling() {
        Fixture f;
        // true means the channel is told of each owner change through XFixes, so the tests below
        // can capture without calling poll.
        QVERIFY(f.channel.reportsEveryChange());
        // Gives an empty string when nothing is stored or the newest entry has no text.
        const auto newestText = [&f] {
            const QList<ClipboardItem> items = f.repo.items();
            return items.isEmpty() ? QString() : items[0].text().value_or(QString());
        };
        copyWithXclip("first told");
        QTRY_COMPARE_WITH_TIMEOUT(newestText(), QStringLiteral("first told"), 5000);
        copyWithXclip("second told");
        QTRY_COMPARE_WITH_TIMEOUT(newestText(), QStringLiteral("second told"), 5000);

        // Our own paste-back is not captured (the older entry does not move to the front), and
        // the next foreign copy still is.
        testing::waitFor(f.monitor.pasteItem(f.repo.items()[1]));
        // The 300 ms wait gives the owner change from our own paste-back of "first told" time to
        // arrive before the checks.
        QTest::qWait(300);
        QCOMPARE(f.repo.items().size(), 2);
        QCOMPARE(newestText(), QStringLiteral("second told"));
        copyWithXclip("third told");
        QTRY_COMPARE_WITH_TIMEOUT(newestText(), QStringLiteral("third told"), 5000);
        QCOMPARE(f.repo.items().size(), 3);
    }

    void globalShortcutTogglesWindow() {
        FakeHistoryStack stack(kNow);
        // Settings are loaded before the service is built, since the service is given them.
        testing::waitFor(stack.settings.load());
        WidgetWindowManager windows;
        QtScreenGeometry screens;
        X11HotkeyRegistrar registrar;
        LocalMenuBarChannel menuBar;
        OverlayWindowService service(windows, screens, registrar, menuBar, stack.settings);
        // After initialize the window exists but is hidden, as the next check requires.
        testing::waitFor(service.initialize());
        QVERIFY(windows.window() && !windows.window()->isVisible());
        // The shown window is expected at the overlay bounds computed for the primary display.
        const QRect expected =
            displayLayout::overlayBounds(testing::waitFor(screens.primaryDisplay()));

        // xdotool sends the combination as key events; the service is expected to have it bound
        // once initialized, and the window must then show.
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("super+shift+t")});
        QTRY_VERIFY_WITH_TIMEOUT(windows.window()->isVisible(), 5000);
        QVERIFY(service.isVisible().value());
        QTRY_COMPARE_WITH_TIMEOUT(windows.window()->geometry(), expected, 5000);
        // Kept off taskbars and pagers, above other windows.
        const X11Display display = X11Display::current();
        const auto states = display.property(static_cast<quint32>(windows.window()->winId()),
                                             display.atom("_NET_WM_STATE"), 4 /* ATOM */);
        QVERIFY(states);
        // Each atom is 32 bits, 4 bytes: an 8-byte property gives 2 atoms, and any leftover bytes
        // are dropped by the integer division.
        QList<quint32> atoms(states->size() / 4);
        std::memcpy(atoms.data(), states->constData(), atoms.size() * 4);
        QVERIFY(atoms.contains(display.atom("_NET_WM_STATE_SKIP_TASKBAR")));
        QVERIFY(atoms.contains(display.atom("_NET_WM_STATE_ABOVE")));

        // Num Lock held does not keep the shortcut from working.
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Num_Lock")});
        // Num Lock is turned on, the shortcut pressed, and Num Lock turned off again, so the lock
        // state ends as it began.
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("key"), QStringLiteral("super+shift+t")});
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Num_Lock")});
        // The second press hides the window, both in the service's state and on screen.
        QTRY_VERIFY_WITH_TIMEOUT(!service.isVisible().value(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!windows.window()->isVisible(), 5000);

        // The tray's request reaches the same window.
        testing::waitFor(menuBar.deliver(QStringLiteral("toggleOverlay")));
        // Checked at once, not with QTRY, so the tray request must show the window by the time
        // deliver completes.
        QVERIFY(windows.window()->isVisible());
    }

    void blurOnlyWhenFocusLeavesTheProgram() {
        WidgetWindowManager windows;
        testing::waitFor(windows.prepare(WindowOptions{QSize(800, 264)}));
        testing::waitFor(windows.setFrame(QRect(0, 600, 800, 264)));
        testing::waitFor(windows.show());
        testing::waitFor(windows.focus());
        QTRY_VERIFY_WITH_TIMEOUT(windows.window()->isActiveWindow(), 5000);
        // The spy is attached only after the window is active, so earlier focus changes are not
        // counted.
        QSignalSpy blurred(&windows, &WindowManager::blurred);
        // A dialog of the window takes the focus: not a blur.
        QDialog dialog(windows.window());
        dialog.resize(200, 100);
        dialog.show();
        dialog.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isActiveWindow(), 5000);
        // 200 ms leaves room for a late blur before asserting that none came.
        QTest::qWait(200);
        QCOMPARE(blurred.count(), 0);
        // Another program's window does, also while the focus is in the dialog.
        Peer other({QStringLiteral("window")});
        QVERIFY(other.ready());
        activateWindow(QStringLiteral("Peer window"));
        QTRY_VERIFY_WITH_TIMEOUT(blurred.count() >= 1, 5000);
        dialog.close();
        testing::waitFor(windows.focus());
        QTRY_VERIFY_WITH_TIMEOUT(windows.window()->isActiveWindow(), 5000);
        // The count is taken after refocusing so only a new blur passes the next check.
        const int before = blurred.count();
        activateWindow(QStringLiteral("Peer window"));
        QTRY_VERIFY_WITH_TIMEOUT(blurred.count() > before, 5000);
    }

    void dialogsHideAndComeBackWithTheWindow() {
        WidgetWindowManager windows;
        testing::waitFor(windows.prepare(WindowOptions{QSize(800, 264)}));
        testing::waitFor(windows.setFrame(QRect(0, 600, 800, 264)));
        testing::waitFor(windows.show());
        // Raw pointers with the window as parent; open() shows the dialog window-modal.
        QDialog* dialog = new QDialog(windows.window());
        dialog->resize(200, 100);
        dialog->open();
        QWidget* menu = new QWidget(windows.window(), Qt::Popup);
        menu->resize(100, 100);
        menu->show();
        QTRY_VERIFY(dialog->isVisible() && menu->isVisible());
        testing::waitFor(windows.hide());
        QVERIFY(!dialog->isVisible());
        QVERIFY(!menu->isVisible());
        testing::waitFor(windows.show());
        QTRY_VERIFY(dialog->isVisible());
        // The popup does not come back with the window; only the dialog does.
        QVERIFY(!menu->isVisible());
        QCOMPARE(dialog->result(), 0);
        // Deleted by hand before windows leaves scope; as children of its window they would
        // otherwise go with it.
        delete menu;
        delete dialog;
    }

    void combinationHeldElsewhereFails() {
        // The peer grabs a combination with Control and Alt on the root window; if its grab fails
        // it exits with code 1, so ready() is false.
        Peer holder({QStringLiteral("grab")});
        QVERIFY(holder.ready());
        X11HotkeyRegistrar registrar;
        // The test expects this key with Control and Alt to be the combination the peer holds, so
        // registration must throw a QuilletError naming another program.
        const AppHotkey taken(*PhysicalKey::fromUsageCode(usage::kKeyboardPage | 0x1C),
                              {ModifierKey::Control, ModifierKey::Alt});
        try {
            testing::waitFor(registrar.registerHotKey(taken.toHotKey(), [] {}));
            QFAIL("the registration should have failed");
        } catch (const QuilletError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("already used by another program")),
                     qPrintable(e.message()));
        }
        // A free combination still works, and can be given back.
        const AppHotkey free(*PhysicalKey::fromUsageCode(usage::kKeyboardPage | 0x1C),
                             {ModifierKey::Control, ModifierKey::Shift});
        // The same key with Control and Shift is free; registering and then unregistering the same
        // record must both complete without error.
        const HotKeyRecord record = free.toHotKey();
        testing::waitFor(registrar.registerHotKey(record, [] {}));
        testing::waitFor(registrar.unregisterHotKey(record));
    }

    // The window to paste into is another program's, known by its class; never one of ours, and
    // nothing is sent to a window that has closed.
    void activeWindowForPasting() {
        using Outcome = ActiveWindowPaster::Outcome;
        X11ActiveWindowPaster paster;
        QCOMPARE(paster.unavailableReason(), QString()); // Xvfb has XTest
        // in_place builds the peer inside the optional so it can be reset later, closing its
        // window mid-test; its title is "Peer field " plus the class.
        std::optional<Peer> terminal(std::in_place, QStringList{"field", "xterm"});
        QVERIFY(terminal->ready());
        activateWindow(QStringLiteral("Peer field xterm"));
        quint64 peer = 0;
        // Polls until the paster reports a nonzero active window, keeping its id in peer.
        QTRY_VERIFY_WITH_TIMEOUT((peer = paster.activeWindow()) != 0, 5000);
        // WM_CLASS holds an instance and a class name, and the peer writes the same name for both.
        QCOMPARE(paster.windowClasses(peer), QStringList({"xterm", "xterm"}));

        WidgetWindowManager windows;
        testing::waitFor(windows.prepare(WindowOptions{QSize(800, 264)}));
        testing::waitFor(windows.show());
        testing::waitFor(windows.focus());
        QTRY_VERIFY_WITH_TIMEOUT(windows.window()->isActiveWindow(), 5000);
        // The window manager names the active window after it gave the focus, so its answer may
        // still be the terminal for a moment after ours has the keyboard.
        QTRY_COMPARE_WITH_TIMEOUT(paster.activeWindow(), quint64(0), 5000);
        // Our own window, even given as an explicit target, is refused with WindowGone.
        const auto own = static_cast<quint64>(windows.window()->winId());
        QCOMPARE(testing::waitFor(paster.pasteInto(own, PasteKeys::ControlV)), Outcome::WindowGone);

        // Resetting the optional kills the peer and closes its window, so the saved id must now
        // give WindowGone.
        terminal.reset();
        QCOMPARE(testing::waitFor(paster.pasteInto(peer, PasteKeys::ControlV)),
                 Outcome::WindowGone);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, initTestCase first; the
// moc include is needed because this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestX11Host)
#include "tst_x11host.moc"

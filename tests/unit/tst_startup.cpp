#include "DiskHistoryStack.h"
#include "EarlierPreferenceFiles.h"
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "app/CommandLine.h"
#include "app/CommandRequest.h"
#include "app/HistoryPrinter.h"
#include "app/OverlayStartup.h"
#include "core/QuilletError.h"
#include "nativehost/InstanceClient.h"
#include "nativehost/InstanceServer.h"
#include "services/OverlayWindowService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <future>

#include <nlohmann/json.hpp>

using namespace quillet;
using namespace quillet::testing;

namespace {

const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {}
};

// Every file under the folder with a digest of its bytes. The database's shared-memory index is
// left out: every reader marks its place there, by design of the database.
QStringList folderState(const QString& root) {
    QStringList state;
    QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (name.endsWith(QStringLiteral("-shm")))
            continue;
        if (QFileInfo(path).isDir()) {
            state << folderState(path);
            continue;
        }
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        state << path + QLatin1Char(' ') +
                     QString::fromLatin1(
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                             .toHex());
    }
    return state;
}

ClipboardItem textEntry(const char* text) {
    ClipboardItemFields fields;
    fields.id = QString::fromLatin1(text).simplified();
    fields.createdAt = kNow.toLocal();
    fields.text = QString::fromLatin1(text);
    return ClipboardItem(std::move(fields));
}

} // namespace

class TestStartup final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingWindowFacilityIsSkipped() {
        Fixture f;
        f.windows.missing = true;
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(QStringLiteral("^Overlay init skipped \\(no window\\)"
                                                          "\\. .*start it again.*")));
        QVERIFY(!testing::waitFor(initializeOverlayGuarded(f.service)));
        QVERIFY(!f.menuBar.handler);
    }

    void overlayStartsWhenAllIsThere() {
        Fixture f;
        QVERIFY(testing::waitFor(initializeOverlayGuarded(f.service)));
        QVERIFY(f.menuBar.handler);
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("json");
        using C = CommandLine::Command;
        QTest::newRow("none") << QStringList() << int(C::Run) << false;
        QTest::newRow("toggle") << QStringList{"toggle"} << int(C::Toggle) << false;
        QTest::newRow("settings") << QStringList{"settings"} << int(C::Settings) << false;
        QTest::newRow("history") << QStringList{"history"} << int(C::History) << false;
        QTest::newRow("history json")
            << QStringList{"history", "--json"} << int(C::History) << true;
        QTest::newRow("help") << QStringList{"--help"} << int(C::Help) << false;
        QTest::newRow("-h") << QStringList{"-h"} << int(C::Help) << false;
        QTest::newRow("version") << QStringList{"--version"} << int(C::Version) << false;
        QTest::newRow("unknown command") << QStringList{"paste"} << int(C::Invalid) << false;
        QTest::newRow("get json") << QStringList{"get", "1", "--json"} << int(C::Get) << true;
        QTest::newRow("unknown option") << QStringList{"--verbose"} << int(C::Invalid) << false;
        QTest::newRow("sync") << QStringList{"sync"} << int(C::Sync) << false;
        QTest::newRow("sync json") << QStringList{"sync", "--json"} << int(C::Sync) << true;
        QTest::newRow("sync option") << QStringList{"sync", "-x"} << int(C::Invalid) << false;
        QTest::newRow("history now") << QStringList{"history", "--now"} << int(C::Invalid) << false;
        QTest::newRow("history option")
            << QStringList{"history", "--xml"} << int(C::Invalid) << false;
        QTest::newRow("extra argument") << QStringList{"toggle", "now"} << int(C::Invalid) << false;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, command);
        QFETCH(bool, json);
        std::vector<std::string> plain;
        for (const QString& argument : arguments)
            plain.push_back(argument.toStdString());
        const CommandLine line = CommandLine::parse(plain);
        QCOMPARE(int(line.command), command);
        QCOMPARE(line.json, json);
        QCOMPARE(line.error.empty(), command != int(CommandLine::Command::Invalid));
    }

    // What each command sends to the running program, and the malformed ones refused before
    // (exit status 2): durations become seconds, positions and ids are checked, a copy's text is
    // the request's body (or standard input's).
    void requestLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("request"); // "invalid": refused
        QTest::addColumn<QString>("text");    // a copy's text; "-": read from standard input
        const auto row = [](const char* name, QStringList arguments, const char* request,
                            const char* text = "") {
            QTest::newRow(name) << arguments << QString::fromUtf8(request)
                                << QString::fromUtf8(text);
        };
        row("toggle", {"toggle"}, "toggleOverlay");
        row("sync now", {"sync", "--now"}, "syncReport now");
        row("sync now as JSON", {"sync", "--json", "--now"}, "syncStatus now");
        row("history is no request", {"history"}, "");
        row("pause until resumed", {"pause"}, "pause");
        row("pause 30s", {"pause", "30s"}, "pause 30");
        row("pause 15m", {"pause", "15m"}, "pause 900");
        row("pause 1h30m", {"pause", "1h30m"}, "pause 5400");
        row("pause 2d", {"pause", "2d"}, "pause 172800");
        row("pause 366d", {"pause", "366d"}, "pause 31622400");
        row("pause tomorrow", {"pause", "tomorrow"}, "pause tomorrow");
        row("pause without unit", {"pause", "15"}, "invalid");
        row("pause of nothing", {"pause", "0m"}, "invalid");
        row("pause too long", {"pause", "367d"}, "invalid");
        row("pause overflowing", {"pause", "99999999999999999999s"}, "invalid");
        row("pause unknown unit", {"pause", "1w"}, "invalid");
        row("pause unit alone", {"pause", "m"}, "invalid");
        row("pause negative", {"pause", "-5m"}, "invalid");
        row("pause twice", {"pause", "1h", "2h"}, "invalid");
        row("resume", {"resume"}, "resume");
        row("resume with argument", {"resume", "now"}, "invalid");
        row("ignore-next", {"ignore-next"}, "ignoreNext");
        row("get", {"get", "3"}, "get 3");
        row("get json", {"get", "3", "--json"}, "get 3 json");
        row("get json first", {"get", "--json", "12"}, "get 12 json");
        row("get nothing", {"get"}, "invalid");
        row("get zero", {"get", "0"}, "invalid");
        row("get a word", {"get", "newest"}, "invalid");
        row("get two", {"get", "1", "2"}, "invalid");
        row("delete position", {"delete", "2"}, "delete 2");
        row("delete id", {"delete", "0b5e1c2a-7d3f-4a61-9b1e-2f6c8d9e0a1b"},
            "delete 0b5e1c2a-7d3f-4a61-9b1e-2f6c8d9e0a1b");
        row("delete zero", {"delete", "0"}, "invalid");
        row("delete nothing", {"delete"}, "invalid");
        row("delete with space", {"delete", "a b"}, "invalid");
        row("delete option", {"delete", "--all"}, "invalid");
        row("clear", {"clear"}, "clear");
        row("clear all", {"clear", "--all"}, "clear all");
        row("clear yes", {"clear", "--yes"}, "invalid");
        row("copy text", {"copy", "two words"}, "copy", "two words");
        row("copy stdin", {"copy"}, "copy", "-");
        row("copy dash", {"copy", "-"}, "copy", "-");
        row("copy empty", {"copy", ""}, "invalid");
        row("copy two", {"copy", "a", "b"}, "invalid");
    }
    void requestLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, request);
        QFETCH(QString, text);
        std::vector<std::string> plain;
        for (const QString& argument : arguments)
            plain.push_back(argument.toStdString());
        const CommandLine line = CommandLine::parse(plain);
        if (request == QLatin1String("invalid")) {
            QCOMPARE(int(line.command), int(CommandLine::Command::Invalid));
            QVERIFY(!line.error.empty());
            return;
        }
        QVERIFY2(line.error.empty(), line.error.c_str());
        QCOMPARE(QString::fromStdString(CommandRequest::requestLine(line)), request);
        QCOMPARE(CommandRequest::isRequest(line), !request.isEmpty());
        if (line.command == CommandLine::Command::Copy) {
            QCOMPARE(line.readsInput, text == QLatin1String("-"));
            if (!line.readsInput)
                QCOMPARE(QString::fromStdString(line.argument), text);
        }
    }

    // The command program's socket client against the running program's server: a request's and
    // an answer's bodies arrive whole, a refusal carries its message, and no server means no
    // answer.
    void commandSocket_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("body") << "report" << QByteArray() << true
                              << QString(QLatin1Char('x')).repeated(100'000);
        QTest::newRow("empty body") << "toggleOverlay" << QByteArray() << true << QString();
        QTest::newRow("refused") << "nonsense" << QByteArray() << false
                                 << "unknown request: nonsense";
        // Longer than a request line may be and than the socket's buffers, with a line break,
        // bytes that are not UTF-8 and what looks like another length at its end.
        const QByteArray large =
            QByteArray(300'000, 'y') + "\n\xff\xfe line two +12\n" + QByteArray(1000, 'z');
        QTest::newRow("sent body") << "echo" << large << true << QString::fromUtf8(large);
        QTest::newRow("sent one byte") << "echo" << QByteArray("+") << true << "+";
    }
    void commandSocket() {
        QFETCH(QString, request);
        QFETCH(QByteArray, sent);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillet.sock"));
        InstanceServer server(
            path, [text](QString line, QByteArray body) -> QCoro::Task<QByteArray> {
                if (line == QLatin1String("nonsense"))
                    throw QuilletError(QuilletError::Kind::Argument,
                                       QStringLiteral("unknown request: %1").arg(line));
                if (line == QLatin1String("echo"))
                    co_return body;
                co_return text.toUtf8();
            });
        server.listen();
        // Only its owner may connect.
        QCOMPARE(QFile::permissions(path) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        auto reply = std::async(std::launch::async, [&] {
            return InstanceClient(path.toStdString())
                .send(request.toStdString(), 5000,
                      std::string_view(sent.constData(), size_t(sent.size())));
        });
        QTRY_VERIFY(reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        const auto answer = reply.get();
        QVERIFY(answer);
        QCOMPARE(answer->ok, ok);
        if (ok)
            QCOMPARE(QString::fromUtf8(answer->body.data(), qsizetype(answer->body.size())), text);
        else
            QVERIFY2(QString::fromStdString(answer->message).endsWith(text),
                     answer->message.c_str());

        QVERIFY(!InstanceClient(dir.filePath(QStringLiteral("none.sock")).toStdString())
                     .send("toggleOverlay", 1000));
    }

    // Printed from the database while the program holds it open, changing nothing on disk.
    void historyNewestFirst() {
        QTemporaryDir dir;
        DiskHistoryStack running(dir.path());
        running.start();
        for (const char* text : {"older line", "newer\nline"})
            testing::waitFor(running.repo.addFromLocalClipboard(textEntry(text)));
        const QString database = dir.filePath(QStringLiteral("history.sqlite3"));
        const QString settings = dir.filePath(QStringLiteral("quillet.conf"));
        const QString prefs = dir.filePath(QStringLiteral("prefs"));
        const QStringList before = folderState(dir.path());

        QString plain;
        QTextStream plainOut(&plain);
        QCOMPARE(printHistory(database, settings, prefs, plainOut, false), 2);
        const QStringList lines = plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith(QStringLiteral("newer line")), qPrintable(lines[0]));
        QVERIFY(lines[1].endsWith(QStringLiteral("older line")));

        QString json;
        QTextStream jsonOut(&json);
        printHistory(database, settings, prefs, jsonOut, true);
        const auto parsed = nlohmann::ordered_json::parse(json.toStdString());
        QCOMPARE(parsed.size(), size_t(2));
        QCOMPARE(parsed[0]["text"].get<std::string>(), std::string("newer\nline"));
        QCOMPARE(parsed[0].dump(), running.repo.items().first().toJson().dump());
        QCOMPARE(parsed[1]["index"].get<int>(), 2);
        QCOMPARE(folderState(dir.path()), before);
    }

    // Before the first start of this version only the earlier list exists, in the folder of one
    // file per preference; it is printed as it stands and left where it is.
    void historyOfAnEarlierVersion() {
        QTemporaryDir dir;
        const QString prefs = dir.filePath(QStringLiteral("prefs"));
        StoredStringList list;
        list.append(textEntry("kept from before").toJsonText());
        writeEarlierPreference(prefs, QStringLiteral("clipboard_items_v1"), list);
        const QStringList before = folderState(dir.path());
        QString plain;
        QTextStream out(&plain);
        QCOMPARE(printHistory(dir.filePath(QStringLiteral("history.sqlite3")),
                              dir.filePath(QStringLiteral("quillet.conf")), prefs, out, false),
                 1);
        QVERIFY(plain.contains(QStringLiteral("kept from before")));
        QCOMPARE(folderState(dir.path()), before);
    }

    // While the earlier list waits for its import (the database exists, the import could not be
    // written), it is printed below what the database holds, each entry once: from the settings
    // file once the preferences moved there, from the earlier folder before.
    void historyWithAnImportPending_data() {
        QTest::addColumn<bool>("moved");
        QTest::newRow("in the settings file") << true;
        QTest::newRow("in the earlier folder") << false;
    }
    void historyWithAnImportPending() {
        QFETCH(bool, moved);
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("quillet.conf"));
        const QString prefs = dir.filePath(QStringLiteral("prefs"));
        const QString database = dir.filePath(QStringLiteral("history.sqlite3"));
        {
            SqliteHistoryStore store(database);
            store.open();
            const ClipboardItem stored = textEntry("in the database");
            testing::waitFor(store.apply({.upserts = {stored}}));
            StoredStringList list;
            list.append(textEntry("in the database").toJsonText());
            list.append(textEntry("kept from before").toJsonText());
            writeEarlierPreference(prefs, QStringLiteral("clipboard_items_v1"), list);
            if (moved) {
                IniPreferencesStore opened(settings, prefs); // moves the folder's values
            }
        }
        QCOMPARE(QFileInfo::exists(prefs), !moved);
        QString plain;
        QTextStream out(&plain);
        QCOMPARE(printHistory(database, settings, prefs, out, false), 2);
        const QStringList lines = plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines[0].endsWith(QStringLiteral("in the database")), qPrintable(plain));
        QVERIFY2(lines[1].endsWith(QStringLiteral("kept from before")), qPrintable(plain));
    }
};

int main(int argc, char** argv) {
    // The skipped step is reported in the debug log, which the test runner mutes.
    qputenv("QT_LOGGING_RULES", "*.debug=true");
    QCoreApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"

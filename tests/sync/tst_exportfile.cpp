/*
 * Tests the service that writes a sync export as a zip archive into a downloads folder. The checks
 * cover the file name taken from a fake clock, owner-only permissions, entry order, the manifest's
 * key order and layout, the folder fallbacks, overwriting within one second, and refusal of bad
 * image ids. Archives are read back with libzip through readArchive and, in one test, with the
 * unzip command. The paths helper replaces the system folder and environment lookups, so each test
 * chooses which of them come back empty.
 */
#include "FakeClock.h"
#include "core/QuilletError.h"
#include "services/ExportFileService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace quillet;

namespace {

// The time sits half a second past a whole second. This lets the tests check both the file name,
// which keeps whole seconds, and the manifest, which keeps milliseconds.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-03-07T09:05:02.500Z"));

struct Entry {
    QString name;
    QByteArray bytes;
};

// Reads an archive back with libzip, entries in their stored order.
QList<Entry> readArchive(const QString& path) {
    int error = 0;
    // Any failure to open ends the run; the error code is not examined.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        qFatal("not a zip archive");
    QList<Entry> entries;
    // Index order is the stored order of the entries, which the layout test relies on.
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the entry's uncompressed size before reading.
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        entries.append({QString::fromUtf8(st.name), bytes});
    }
    zip_close(archive);
    return entries;
}

// The order follows Paths: downloads folder, documents folder, then an environment lookup that
// answers only HOME. An empty string stands for a folder the system does not report.
ExportFileService::Paths paths(QString downloads, QString home, QString documents) {
    return {[downloads] { return downloads; }, [documents] { return documents; },
            [home](const char* name) {
                return QByteArray(name) == "HOME" ? home : QString();
            }};
}

// Clip a points at its image, clip b is text, image c has no clip, and one clip id is listed as
// failed, so every manifest section has content.
SyncDataExport sample() {
    SyncDataExport data;
    data.exportedAt = kNow;
    data.userEmail = QStringLiteral("me@example.com");
    data.clips.push_back(nlohmann::ordered_json::parse(
        "{\"id\":\"a\",\"type\":\"image\",\"imageFile\":\"images/a.png\"}"));
    data.clips.push_back(
        nlohmann::ordered_json::parse("{\"id\":\"b\",\"type\":\"text\",\"text\":\"hi\"}"));
    data.images = {{QStringLiteral("a"), QByteArray("\x89PNG first")},
                   {QStringLiteral("c"), QByteArray("second")}};
    data.failedClipIds = {QStringLiteral("bad")};
    return data;
}

} // namespace

class TestExportFile final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void archiveLayoutAndManifest() {
        QTemporaryDir dir;
        testing::FakeClock clock(kNow);
        ExportFileService service(clock,
                                  paths(dir.path() + QStringLiteral("/dl"), QString(), QString()));
        const QString path = service.saveSyncExportZip(sample());
        // The name comes from the fake clock: 09:05:02.500 becomes 09-05-02, with the milliseconds
        // dropped.
        QCOMPARE(path, dir.path() + QStringLiteral("/dl/quillet_export_2024-03-07_09-05-02.zip"));
        // The decrypted history is readable by its owner only.
        QCOMPARE(QFile::permissions(path) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        const auto entries = readArchive(path);
        // clips.json comes first, then one entry per image in the order of data.images, named
        // images/<id>.png. This includes c, which no clip refers to.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].name, QStringLiteral("clips.json"));
        QCOMPARE(entries[1].name, QStringLiteral("images/a.png"));
        QCOMPARE(entries[1].bytes, QByteArray("\x89PNG first"));
        QCOMPARE(entries[2].name, QStringLiteral("images/c.png"));
        const auto manifest = nlohmann::ordered_json::parse(entries[0].bytes.toStdString());
        std::vector<std::string> keys;
        // ordered_json keeps keys in file order, so this collects the order in which the service
        // wrote them.
        for (const auto& [k, v] : manifest.items())
            keys.push_back(k);
        QCOMPARE(keys, (std::vector<std::string>{"version", "exportedAt", "userEmail", "clipCount",
                                                 "clips", "failedClipIds"}));
        QCOMPARE(manifest["exportedAt"].get<std::string>(),
                 std::string("2024-03-07T09:05:02.500Z"));
        QCOMPARE(manifest["clipCount"].get<int>(), 2);
        // The manifest is pretty-printed with two-space indentation, and version 1 comes first.
        QVERIFY(entries[0].bytes.startsWith("{\n  \"version\": 1,\n  \"exportedAt\""));

        // An outside tool reads the same archive.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), path});
        QVERIFY(unzip.waitForFinished(10000));
        const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
        // The unzip listing must show the same order, with the manifest before the first image.
        QVERIFY(listing.indexOf(QLatin1String("clips.json")) <
                listing.indexOf(QLatin1String("images/a.png")));
        // unzip's summary line counts all three entries.
        QVERIFY(listing.contains(QLatin1String("3 files")));
    }

    void emptyExport() {
        SyncDataExport data;
        data.exportedAt = kNow;
        // With no email, no failed ids and no clips, the manifest holds only version, time, a zero
        // count and an empty list. userEmail and failedClipIds are left out rather than written
        // empty.
        const auto manifest = data.toManifestJson();
        QCOMPARE(manifest.dump(), std::string("{\"version\":1,\"exportedAt\":\"2024-03-07T09:05:02."
                                              "500Z\",\"clipCount\":0,\"clips\":[]}"));
        QTemporaryDir dir;
        QFile file(dir.path() + QStringLiteral("/x.zip"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // encodeArchive is static and returns the archive bytes, so it can be tested without a
        // clock or folders.
        file.write(ExportFileService::encodeArchive(data));
        file.close();
        // The archive holds only clips.json, since there are no images.
        QCOMPARE(readArchive(file.fileName()).size(), 1);
    }

    void folderRules() {
        QTemporaryDir dir;
        testing::FakeClock clock(kNow);
        const QString downloads = dir.path() + QStringLiteral("/a/b/Downloads");
        // A reported downloads folder is used as given and created together with its missing
        // parents.
        QCOMPARE(ExportFileService(clock, paths(downloads, QString(), QString()))
                     .resolveDownloadsDirectory(),
                 downloads);
        QVERIFY(QDir(downloads).exists());
        const QString home = dir.path() + QStringLiteral("/home");
        // With no downloads folder, HOME plus /Downloads is used and created.
        QCOMPARE(
            ExportFileService(clock, paths(QString(), home, QString())).resolveDownloadsDirectory(),
            home + QStringLiteral("/Downloads"));
        QVERIFY(QDir(home + QStringLiteral("/Downloads")).exists());
        // With neither folder reported, the documents folder is returned; this test does not check
        // that it exists.
        QCOMPARE(ExportFileService(clock, paths(QString(), QString(), QStringLiteral("/docs")))
                     .resolveDownloadsDirectory(),
                 QStringLiteral("/docs"));
    }

    void sameSecondReplaces() {
        QTemporaryDir dir;
        testing::FakeClock clock(kNow);
        ExportFileService service(clock, paths(dir.path(), QString(), QString()));
        SyncDataExport first = sample();
        // The clock never moves, so both saves produce the same name and the second replaces the
        // first.
        const QString a = service.saveSyncExportZip(first);
        first.images.clear();
        const QString b = service.saveSyncExportZip(first);
        QCOMPARE(a, b);
        // Only clips.json remains, which shows the file now holds the second export, not the
        // first.
        QCOMPARE(readArchive(b).size(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({QStringLiteral("quillet_export_2024-03-07_09-05-02.zip")}));
    }

    void unsafeImageIdsAreRefused() {
        QTemporaryDir dir;
        testing::FakeClock clock(kNow);
        ExportFileService service(clock, paths(dir.path(), QString(), QString()));
        SyncDataExport data = sample();
        // This image id would lead out of images/ through the archive path.
        data.images.push_back({QStringLiteral("../../etc/x"), QByteArray("x")});
        QVERIFY_THROWS_EXCEPTION(QuilletError, service.saveSyncExportZip(data));
        // The refusal leaves no file behind, not even a partial archive.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExportFile)
#include "tst_exportfile.moc"

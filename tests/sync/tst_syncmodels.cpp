/*
 * Checks sync models and helpers without any network: payload and record JSON, device and
 * workspace rows, platform and status labels, pairing codes, project key kinds, applying a pairing
 * code in the settings service, and the backend factory. Data-driven checks pair a _data slot that
 * adds named rows with a slot that reads them by column name through QFETCH or QTEST. Helpers in
 * the anonymous namespace build the inputs: unsigned tokens with a chosen payload, prefixed
 * pairing texts, and the JSON a valid pairing code should encode to. Failures are expected as
 * QuilletError, with its kind and message checked where they matter.
 */
#include "FakeLaunchAtStartupChannel.h"
#include "FakePreferencesStore.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "models/ClipboardFileList.h"
#include "models/SupabaseApiKey.h"
#include "models/SyncClipPayload.h"
#include "models/SyncDevice.h"
#include "models/SyncQrPayload.h"
#include "models/SyncRecord.h"
#include "models/SyncStatus.h"
#include "models/SyncWorkspace.h"
#include "services/LaunchAtStartupService.h"
#include "services/RemoteHistoryMerge.h"
#include "services/SettingsService.h"
#include "sync/SyncBackendFactory.h"
#include "sync/custom/CustomSyncBackend.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace quillet;

// Lets SyncClipPayload be a column type for QTest::addColumn and QFETCH in payloadAcrossVersions.
Q_DECLARE_METATYPE(quillet::SyncClipPayload)

namespace {

// A token of the given payload; its signature is never checked here.
QString jwt(const QByteArray& payload) {
    // Token parts are base64url without padding; the header is fixed and the third part is
    // constant text, since only the payload matters to the key checks.
    const auto part = [](const QByteArray& bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part("{\"alg\":\"HS256\",\"typ\":\"JWT\"}") + '.' + part(payload) +
                               ".c2lnbmF0dXJl");
}

// Unlike jwt, this keeps the trailing '=' padding, so the unpadded row can strip it and check that
// decoding does without it; prefixed("1", kGood) yields "quillet-sync/1/" followed by the encoded
// JSON.
QString prefixed(const QByteArray& version, const QByteArray& json) {
    return QStringLiteral("quillet-sync/") + QString::fromLatin1(version) + QLatin1Char('/') +
           QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

// The exact JSON a Supabase pairing encodes to, with keys in the order v, backend, url, anonKey
// and values already trimmed.
const QByteArray kGood =
    "{\"v\":1,\"backend\":\"supabase\",\"url\":\"https://abc.supabase.co\",\"anonKey\":\"key\"}";

} // namespace

class TestSyncModels final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payloadForm() {
        // Absent fields are left out of the JSON instead of being written as null.
        QCOMPARE(SyncClipPayload{QStringLiteral("t")}.toJsonText(),
                 std::string("{\"text\":\"t\"}"));
        const SyncClipPayload full{QStringLiteral("t"), QStringLiteral("u"), QStringLiteral("i"),
                                   QStringLiteral("p"), QStringLiteral("m")};
        // Key order is fixed: text, url, imageUrl, preview, metadata.
        QCOMPARE(full.toJsonText(), std::string("{\"text\":\"t\",\"url\":\"u\",\"imageUrl\":\"i\","
                                                "\"preview\":\"p\",\"metadata\":\"m\"}"));
        QCOMPARE(SyncClipPayload::fromJson(full.toJson()), full);
        // A null text reads as an empty payload, but a number where text is expected is refused
        // with a QuilletError.
        QCOMPARE(SyncClipPayload::fromJson(nlohmann::ordered_json::parse("{\"text\":null}")),
                 SyncClipPayload{});
        QVERIFY_THROWS_EXCEPTION(
            QuilletError, SyncClipPayload::fromJson(
                              nlohmann::ordered_json::parse("{\"text\":\"a\",\"preview\":5}")));
    }

    // The formatted form travels as an extra key: a payload of an earlier version reads without
    // it, and a reader meets keys it does not know (those of a later version) by skipping them,
    // as the earlier readers skip "html".
    void payloadAcrossVersions_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<SyncClipPayload>("expected");
        SyncClipPayload formatted{QStringLiteral("bold")};
        formatted.html = QStringLiteral("<b>bold</b>");
        // A payload of an earlier version has no html key and reads with html unset and metadata
        // kept.
        QTest::newRow("earlier payload")
            << QByteArray("{\"text\":\"bold\",\"metadata\":\"4\"}")
            << SyncClipPayload{QStringLiteral("bold"), {}, {}, {}, QStringLiteral("4")};
        QTest::newRow("with its formatted form")
            << QByteArray("{\"text\":\"bold\",\"html\":\"<b>bold</b>\"}") << formatted;
        // Unknown keys are skipped whatever their value, an array, an object or a number, giving
        // the same payload as the row before.
        QTest::newRow("keys of a later version skipped")
            << QByteArray("{\"text\":\"bold\",\"html\":\"<b>bold</b>\",\"files\":[1,{\"a\":2}],"
                          "\"n\":3}")
            << formatted;
        // The text lists the names one per line, and fileNames holds them exactly, space included.
        SyncClipPayload files{QStringLiteral("a.txt\nb c.pdf")};
        files.fileNames = QStringList{"a.txt", "b c.pdf"};
        QTest::newRow("a file list's names")
            << QByteArray("{\"text\":\"a.txt\\nb c.pdf\",\"fileNames\":[\"a.txt\",\"b c.pdf\"]}")
            << files;
    }
    void payloadAcrossVersions() {
        QFETCH(QByteArray, json);
        QFETCH(SyncClipPayload, expected);
        const SyncClipPayload read =
            SyncClipPayload::fromJsonText(std::string_view(json.constData(), size_t(json.size())));
        QCOMPARE(read, expected);
        // Writing and reading again yields the same payload, so html and fileNames survive a round
        // trip while skipped keys are not written back.
        QCOMPARE(SyncClipPayload::fromJsonText(read.toJsonText()), expected);
    }

    // Files travel as their names only: the text (what a reader without file lists shows and
    // puts back) lists them one a line, "fileNames" holds them exactly. Another device shows
    // them as files from elsewhere, without paths to put back.
    void fileListTravelsAsNames() {
        // Three URIs: a plain file, one with a percent-encoded space and a folder with a trailing
        // slash.
        const QStringList uris{"file:///home/u/Docs/a.txt", "file:///home/u/Docs/b%20c.pdf",
                               "file:///home/u/Photos/"};
        const ClipboardItem local(
            {.id = QStringLiteral("f1"),
             .type = ClipboardItemType::Files,
             .createdAt = *DateTime::parseIso(std::string_view("2024-03-07T10:00:00.000Z")),
             .text = QStringLiteral("/home/u/Docs/a.txt\n/home/u/Docs/b c.pdf\n/home/u/Photos/"),
             .metadata = QStringLiteral("3 files"),
             .files = ClipboardFileList(uris, true).toStored()});
        const SyncClipPayload payload = RemoteHistoryMerge::payloadFor(local);
        const std::string json = payload.toJsonText();
        // No local path may travel, and no "cut" text either.
        QVERIFY2(json.find("/home") == std::string::npos, json.c_str());
        QVERIFY2(json.find("cut") == std::string::npos, json.c_str());
        // Names are the last path parts: "b%20c.pdf" decodes to "b c.pdf" and the folder
        // "/home/u/Photos/" gives "Photos".
        const QStringList names{"a.txt", "b c.pdf", "Photos"};
        QCOMPARE(payload.fileNames, std::optional<QStringList>(names));
        QCOMPARE(nlohmann::ordered_json::parse(json)["text"].get<std::string>(),
                 std::string("a.txt\nb c.pdf\nPhotos"));

        // A hand-built record from another origin stands for the received row; itemFromPayload
        // takes the payload directly, so no ciphertext is needed.
        SyncRecord record;
        record.id = local.id();
        record.originDeviceId = QStringLiteral("other");
        record.createdAt = local.createdAt();
        record.updatedAt = local.createdAt();
        record.type = clipboardItemTypeName(local.type());
        QCOMPARE(record.type, QStringLiteral("files"));
        const ClipboardItem there =
            RemoteHistoryMerge::itemFromPayload(SyncClipPayload::fromJsonText(json), record);
        QCOMPARE(there.type(), ClipboardItemType::Files);
        QCOMPARE(there.text(), std::optional<QString>(names.join(QLatin1Char('\n'))));
        // The received item has the names as text but no file list, since it holds no paths to put
        // back; metadata "3 files" comes across unchanged.
        QCOMPARE(there.files(), std::nullopt);
        QCOMPARE(there.metadata(), std::optional<QString>(QStringLiteral("3 files")));
        // What it sends on again is the same names.
        QCOMPARE(RemoteHistoryMerge::payloadFor(there), payload);

        // A fileNames array with a non-string element is refused as a whole.
        QVERIFY_THROWS_EXCEPTION(QuilletError, SyncClipPayload::fromJsonText(
                                                   std::string_view("{\"fileNames\":[\"a\",2]}")));
    }

    void recordForm() {
        const SyncRecord record{
            QStringLiteral("id"),
            QStringLiteral("dev"),
            *DateTime::parseIso(std::string_view("2024-03-07T10:00:00.000+01:00")),
            *DateTime::parseIso(std::string_view("2024-03-07T09:30:00.000Z")),
            QStringLiteral("text"),
            QStringLiteral("c2VjcmV0"),
            std::nullopt,
            {{QStringLiteral("sourceApp"), QStringLiteral("Term")}}};
        // createdAt is normalized to UTC, so 10:00 at +01:00 becomes 09:00Z, and blobPath is
        // absent from the JSON while unset.
        QCOMPARE(record.toJson().dump(),
                 std::string("{\"id\":\"id\",\"originDeviceId\":\"dev\",\"createdAt\":\"2024-03-"
                             "07T09:00:00.000Z\","
                             "\"updatedAt\":\"2024-03-07T09:30:00.000Z\",\"type\":\"text\","
                             "\"ciphertext\":\"c2VjcmV0\","
                             "\"publicMeta\":{\"sourceApp\":\"Term\"}}"));
        SyncRecord withBlob = record;
        withBlob.blobPath = QStringLiteral("user/id");
        QVERIFY(withBlob.toJson().contains("blobPath"));
        // Type names that are not recognized, whether "file", empty or "TEXT", all read as Text.
        for (const char* kind : {"file", "", "TEXT"}) {
            withBlob.type = QString::fromLatin1(kind);
            QCOMPARE(withBlob.itemType(), ClipboardItemType::Text);
        }
    }

    void deviceRows_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("readable");
        // A row is readable only with a string device_id and a last_seen_at that parses; a missing
        // time, "soon" or a numeric id is refused.
        QTest::newRow("good") << QByteArray(
                                     "{\"device_id\":\"d\",\"platform\":\"MacOS\",\"app_version\":"
                                     "\"1.0.0\",\"last_seen_at\":\"2024-03-07T09:00:00+00:00\"}")
                              << true;
        QTest::newRow("no time")
            << QByteArray("{\"device_id\":\"d\",\"platform\":\"linux\",\"app_version\":\"1\"}")
            << false;
        QTest::newRow("bad time") << QByteArray("{\"device_id\":\"d\",\"platform\":\"linux\",\"app_"
                                                "version\":\"1\",\"last_seen_at\":\"soon\"}")
                                  << false;
        QTest::newRow("number id")
            << QByteArray("{\"device_id\":4,\"platform\":\"linux\",\"app_version\":\"1\",\"last_"
                          "seen_at\":\"2024-03-07T09:00:00Z\"}")
            << false;
    }
    void deviceRows() {
        QFETCH(QByteArray, row);
        QFETCH(bool, readable);
        try {
            // fromRow throws QuilletError for a bad row, which the catch turns into readable being
            // false; only the good row reaches the checks below, so its "MacOS" must label as
            // "macOS".
            const SyncDevice device =
                SyncDevice::fromRow(nlohmann::ordered_json::parse(row.toStdString()));
            QVERIFY(readable);
            QVERIFY(!device.isCurrentDevice);
            // copyWith(true) yields a copy marked as the current device while the parsed one stays
            // unmarked.
            QVERIFY(device.copyWith(true).isCurrentDevice);
            QCOMPARE(syncPlatformLabel(device.platform), QStringLiteral("macOS"));
        } catch (const QuilletError&) {
            QVERIFY(!readable);
        }
    }

    void platformLabels() {
        // Known platforms are matched regardless of case, while unknown ones keep their own text
        // and take the generic Devices icon.
        QCOMPARE(syncPlatformLabel(QStringLiteral("LINUX")), QStringLiteral("Linux"));
        QCOMPARE(syncPlatformLabel(QStringLiteral("BeOS")), QStringLiteral("BeOS"));
        QCOMPARE(syncPlatformIcon(QStringLiteral("BeOS")), SyncPlatformIcon::Devices);
        QCOMPARE(syncPlatformIcon(QStringLiteral("Android")), SyncPlatformIcon::AndroidPhone);
        QCOMPARE(syncStatusLabel(SyncStatus::Connecting), QStringLiteral("Connecting…"));
        // syncStatusText gives the key form "SyncStatus.synced", not the label shown to the user.
        QCOMPARE(syncStatusText(SyncStatus::Synced), QStringLiteral("SyncStatus.synced"));
    }

    void pairingRoundTrip() {
        // URL and key are padded with spaces and a newline; encoding trims them, which is why the
        // JSON must equal kGood exactly.
        const SyncQrPayload payload{SyncBackendType::Supabase,
                                    QStringLiteral("  https://abc.supabase.co \n"),
                                    QStringLiteral(" key ")};
        const QString text = payload.encode();
        QVERIFY(text.startsWith(QLatin1String("quillet-sync/1/")));
        // mid(15) skips the 15 characters of "quillet-sync/1/": 13 for "quillet-sync/" and 2 for
        // "1/".
        const auto json =
            QByteArray::fromBase64(text.mid(15).toLatin1(), QByteArray::Base64UrlEncoding);
        QCOMPARE(json, kGood);
        // Whitespace and a CRLF around the code are ignored when decoding.
        const auto back =
            SyncQrPayload::tryDecode(QStringLiteral("\n  ") + text + QStringLiteral("  \r\n"));
        QVERIFY(back);
        QCOMPARE(*back,
                 (SyncQrPayload{SyncBackendType::Supabase,
                                QStringLiteral("https://abc.supabase.co"), QStringLiteral("key")}));
    }

    void pairingTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decodes");
        // Only the version-1 prefix decodes; "2", an empty version, or nothing after the version
        // is refused.
        QTest::newRow("good") << prefixed("1", kGood) << true;
        QTest::newRow("unpadded base64") << prefixed("1", kGood).remove(QLatin1Char('=')) << true;
        QTest::newRow("version 2") << prefixed("2", kGood) << false;
        QTest::newRow("no version") << prefixed("", kGood) << false;
        QTest::newRow("nothing after version") << QStringLiteral("quillet-sync/1/") << false;
        QTest::newRow("no second slash") << QStringLiteral("quillet-sync/1") << false;
        QTest::newRow("array") << prefixed("1", "[1,2]") << false;
        QTest::newRow("number") << prefixed("1", "42") << false;
        QTest::newRow("bad utf-8")
            << prefixed("1",
                        "{\"v\":1,\"backend\":\"supabase\",\"url\":\"\xc3\x28\",\"anonKey\":\"k\"}")
            << false;
        QTest::newRow("not base64") << QStringLiteral("quillet-sync/1/***") << false;
        // Text without the prefix is read as a bare JSON object: "key" is accepted for anonKey and
        // v may be the text "1", but v 2, backends other than supabase, a URL without a scheme, a
        // blank key or a numeric URL are refused.
        QTest::newRow("legacy with key")
            << QString::fromUtf8("{\"backend\":\"supabase\",\"url\":\"https://a.b\",\"key\":\"k\"}")
            << true;
        QTest::newRow("legacy v as text")
            << QString::fromUtf8("{\"v\":\"1\",\"backend\":\"supabase\",\"url\":\"https://"
                                 "a.b\",\"anonKey\":\"k\"}")
            << true;
        QTest::newRow("legacy v 2")
            << QString::fromUtf8(
                   "{\"v\":2,\"backend\":\"supabase\",\"url\":\"https://a.b\",\"anonKey\":\"k\"}")
            << false;
        QTest::newRow("custom backend")
            << QString::fromUtf8(
                   "{\"backend\":\"custom\",\"url\":\"https://a.b\",\"anonKey\":\"k\"}")
            << false;
        QTest::newRow("none backend")
            << QString::fromUtf8("{\"backend\":\"none\",\"url\":\"https://a.b\",\"anonKey\":\"k\"}")
            << false;
        QTest::newRow("bare host")
            << QString::fromUtf8(
                   "{\"backend\":\"supabase\",\"url\":\"abc.supabase.co\",\"anonKey\":\"k\"}")
            << false;
        QTest::newRow("blank key")
            << QString::fromUtf8(
                   "{\"backend\":\"supabase\",\"url\":\"https://a.b\",\"anonKey\":\"  \"}")
            << false;
        QTest::newRow("url a number")
            << QString::fromUtf8("{\"backend\":\"supabase\",\"url\":5,\"anonKey\":\"k\"}") << false;
        QTest::newRow("broken legacy") << QString::fromUtf8("{\"backend\":") << false;
        QTest::newRow("empty") << QStringLiteral("   ") << false;
        QTest::newRow("plain words") << QStringLiteral("hello") << false;
    }
    void pairingTexts() {
        QFETCH(QString, text);
        // QTEST compares the result with the "decodes" column of the current row.
        QTEST(SyncQrPayload::tryDecode(text).has_value(), "decodes");
    }

    void projectKeyForms_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("isJwt");
        using Kind = SupabaseApiKey::Kind;
        // sb_ prefixes decide the kind, surrounding whitespace trimmed; a token decides by its
        // role claim, with anon as LegacyAnon, service_role as Secret and no role as Other.
        QTest::newRow("publishable") << "sb_publishable_abc123" << int(Kind::Publishable) << false;
        QTest::newRow("secret") << " sb_secret_abc123\n" << int(Kind::Secret) << false;
        QTest::newRow("legacy anon") << jwt("{\"iss\":\"supabase\",\"role\":\"anon\",\"exp\":1}")
                                     << int(Kind::LegacyAnon) << true;
        QTest::newRow("legacy service_role")
            << jwt("{\"iss\":\"supabase\",\"role\":\"service_role\",\"exp\":1}")
            << int(Kind::Secret) << true;
        QTest::newRow("token without role") << jwt("{\"sub\":\"x\"}") << int(Kind::Other) << true;
        // isJwt holds only when the payload part parses as JSON, so a token with a text payload
        // and "a.b" both count as Other and not as tokens.
        QTest::newRow("payload not JSON") << jwt("not json") << int(Kind::Other) << false;
        QTest::newRow("some text") << "a.b" << int(Kind::Other) << false;
        QTest::newRow("temporary") << "sb_temp_abc123" << int(Kind::Temporary) << false;
        QTest::newRow("a form to come") << "sb_scoped_abc123" << int(Kind::NewForm) << false;
    }
    void projectKeyForms() {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QCOMPARE(int(SupabaseApiKey::kindOf(key)), kind);
        QTEST(SupabaseApiKey::isJwt(key), "isJwt");
        // Only secret keys, service_role tokens included, get a refusal; only temporary and new
        // forms get a warning.
        QCOMPARE(SupabaseApiKey::refusal(key).has_value(),
                 kind == int(SupabaseApiKey::Kind::Secret));
        // Used with a warning that names the form, never the key.
        const auto warning = SupabaseApiKey::warning(key);
        QCOMPARE(warning.has_value(), kind == int(SupabaseApiKey::Kind::Temporary) ||
                                          kind == int(SupabaseApiKey::Kind::NewForm));
        if (warning)
            QVERIFY(!warning->contains(QLatin1String("abc123")));
        // For a new form the warning names its prefix, so the user sees which form was met.
        if (kind == int(SupabaseApiKey::Kind::NewForm))
            QVERIFY(warning->contains(QLatin1String("sb_scoped_")));
    }

    void workspaceRecords_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("format"); // 0: refused
        // Sixteen bytes make a salt of valid length for the rows that do not override it.
        const QByteArray salt = QByteArray(16, 's').toBase64();
        // Builds a format-2 row with the given memory in KiB and, when salted is non-null, that
        // text in place of the valid salt.
        const auto strong = [&salt](const char* memory, const char* salted) {
            return "{\"key_format\":2,\"kdf_salt\":\"" + (salted ? QByteArray(salted) : salt) +
                   "\",\"kdf_memory_kib\":" + memory +
                   ",\"kdf_iterations\":4,\"kdf_parallelism\":1,\"migrating\":true}";
        };
        QTest::newRow("format 1") << QByteArray("{\"key_format\":1,\"kdf_salt\":null}") << 1;
        // 65536 KiB (64 MiB) is accepted, while 4194304 KiB (4 GiB) is above the 1 GiB cap and
        // 1024 KiB (1 MiB) below the 8 MiB floor.
        QTest::newRow("format 2") << strong("65536", nullptr) << 2;
        QTest::newRow("memory beyond 1 GiB") << strong("4194304", nullptr) << 0;
        QTest::newRow("memory below 8 MiB") << strong("1024", nullptr) << 0;
        QTest::newRow("salt too short") << strong("65536", "c2FsdA==") << 0;
        QTest::newRow("salt not base64") << strong("65536", "!!!!") << 0;
        // A later format and a row without key_format are both refused, as are the short and
        // non-base64 salts above.
        QTest::newRow("a later format") << QByteArray("{\"key_format\":3}") << 0;
        QTest::newRow("no format") << QByteArray("{}") << 0;
    }
    void workspaceRecords() {
        QFETCH(QByteArray, row);
        QFETCH(int, format);
        const nlohmann::json json = nlohmann::json::parse(row.toStdString());
        if (format == 0) {
            QVERIFY_THROWS_EXCEPTION(QuilletError, SyncWorkspace::fromRow(json));
            return;
        }
        const SyncWorkspace workspace = SyncWorkspace::fromRow(json);
        QCOMPARE(workspace.keyFormat, format);
        // The format-2 rows set migrating true and it is kept; the format-1 row gives false.
        QCOMPARE(workspace.migrating, format == 2);
        // The row it writes reads back the same.
        QCOMPARE(SyncWorkspace::fromRow(
                     nlohmann::json::parse(workspace.toRow(QStringLiteral("u")).dump())),
                 workspace);
    }

    void applyingAPairingCode() {
        testing::FakePreferencesStore prefs;
        testing::FakeLaunchAtStartupChannel channel;
        LaunchAtStartupService launch(channel);
        SettingsService settings(prefs, launch);
        try {
            // A custom backend is not accepted from a pairing code: an Argument error, and no
            // setting written.
            testing::waitFor(settings.applySyncQrPayload(
                {SyncBackendType::Custom, QStringLiteral("https://a.b"), QStringLiteral("k")}));
            QFAIL("accepted an invalid payload");
        } catch (const QuilletError& e) {
            QCOMPARE(e.kind(), QuilletError::Kind::Argument);
            QCOMPARE(e.message(), QStringLiteral("Invalid sync QR payload"));
        }
        QVERIFY(prefs.writtenKeys.isEmpty());
        // Applied URL and key are trimmed, sync is switched on and the backend type is set.
        testing::waitFor(settings.applySyncQrPayload({SyncBackendType::Supabase,
                                                      QStringLiteral(" https://a.supabase.co "),
                                                      QStringLiteral(" k ")}));
        QVERIFY(settings.settings().multiDeviceSyncEnabled);
        QCOMPARE(settings.settings().syncBackendType, SyncBackendType::Supabase);
        QCOMPARE(settings.settings().supabaseUrl, QStringLiteral("https://a.supabase.co"));
        QCOMPARE(settings.settings().supabaseAnonKey, QStringLiteral("k"));
        // Every setting is written, those of pasting, of the ignored applications and of the
        // selection included.
        QCOMPARE(prefs.writtenKeys.size(), 21);
    }

    void factoryAndPlaceholder() {
        SyncBackendFactory factory;
        try {
            // None has no bundle and fails with a State error that tells the user what to choose.
            factory.create(SyncBackendType::None);
            QFAIL("made a bundle for none");
        } catch (const QuilletError& e) {
            QCOMPARE(e.kind(), QuilletError::Kind::State);
            QCOMPARE(e.message(),
                     QStringLiteral(
                         "Sync backend is not configured. Enable sync and choose a backend."));
        }
        auto a = factory.create(SyncBackendType::Custom);
        auto b = factory.create(SyncBackendType::Custom);
        // Each create builds a new bundle, so two calls never share a backend object.
        QVERIFY(a.backend.get() != b.backend.get());
        // Returns the message only for an Unimplemented error and an empty text otherwise, so a
        // wrong kind or a call that does not throw fails the comparison.
        const auto message = [](auto&& call) {
            try {
                call();
            } catch (const QuilletError& e) {
                return e.kind() == QuilletError::Kind::Unimplemented ? e.message() : QString();
            }
            return QString();
        };
        QCOMPARE(message([&] { testing::waitFor(a.backend->initialize(CustomSyncConfig{})); }),
                 QStringLiteral("Custom sync is not implemented yet"));
        QCOMPARE(message([&] { a.authProvider->currentUser(); }),
                 QStringLiteral("Custom auth is not implemented yet"));
        QCOMPARE(message([&] {
                     testing::waitFor(a.blobStorage->downloadEncryptedBlob(QStringLiteral("p")));
                 }),
                 QStringLiteral("Custom blob storage is not implemented yet"));
        // After a maker is registered for Supabase, create for that type uses it and returns a
        // bundle with a backend.
        factory.registerBackend(SyncBackendType::Supabase,
                                [] { return makeCustomBackendBundle(); });
        QVERIFY(factory.create(SyncBackendType::Supabase).backend);
    }
};

QTEST_GUILESS_MAIN(TestSyncModels)
#include "tst_syncmodels.moc"

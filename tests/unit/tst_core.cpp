/*
 * Unit tests for the core text and time helpers, each checked against a reference. ISO-8601
 * timestamps are parsed to microseconds since the epoch and written back. The Latin-1 and UTF-16
 * case-folding searches are compared with plain or lower-cased searches by the standard library
 * and Qt. UTF-8 validation, decoding and prefix measuring are compared with Qt's decoder, and the
 * JSON string writer's Latin-1 and UTF-16 paths are compared with each other. The random tests use
 * fixed seeds, so a failing case repeats on every run and QFAIL prints it.
 */
#include "core/DateTime.h"
#include "core/JsonEscape.h"
#include "core/SubstringSearch.h"
#include "core/Utf8Latin1.h"

#include <QRandomGenerator>

#include <QTest>

using namespace quillet;

class TestCore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other tests; pinning TZ makes the local-time rows below mean the same
    // instant on any machine.
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        // Called after TZ changes so DateTime does not keep a local zone it read under an earlier
        // TZ.
        DateTime::resetLocalZoneCache();
    }

    // Each row must parse to exactly these microseconds and zone flag and print back to the same
    // text: three fraction digits for whole milliseconds, six otherwise, and a trailing Z only for
    // UTC.
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<bool>("utc");
        QTest::newRow("utc millis") << "2024-03-07T09:05:02.123Z" << 1709802302123000LL << true;
        QTest::newRow("utc micros") << "2024-03-07T09:05:02.123456Z" << 1709802302123456LL << true;
        QTest::newRow("utc zero ms") << "1970-01-01T00:00:00.000Z" << 0LL << true;
        // -1000 µs is one millisecond before the epoch, so it must print as the previous second
        // plus .999 rather than rounding toward zero into 00:00:00.
        QTest::newRow("before epoch") << "1969-12-31T23:59:59.999Z" << -1000LL << true;
        // Without Z the text is local time: 12:00 in Berlin in January (UTC+1) is 11:00 UTC,
        // 1705316400 seconds, while the July row is UTC+2, so both sides of the summer-time change
        // are covered.
        QTest::newRow("local winter") << "2024-01-15T12:00:00.000" << 1705316400000000LL << false;
        QTest::newRow("local summer") << "2024-07-15T12:00:00.000" << 1721037600000000LL << false;
        QTest::newRow("leap day") << "2024-02-29T23:59:59.000Z" << 1709251199000000LL << true;
        // Years past 9999 take a sign and six digits, and are written back the same way.
        QTest::newRow("far year") << "+012345-01-01T00:00:00.000Z" << 327403382400000000LL << true;
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(qint64, micros);
        QFETCH(bool, utc);
        const auto parsed = DateTime::parseIso(QStringView(text));
        QVERIFY(parsed);
        QCOMPARE(parsed->microsecondsSinceEpoch(), micros);
        QCOMPARE(parsed->isUtc(), utc);
        QCOMPARE(parsed->toIsoString(), text);
    }

    // Forms that parse but are written back in the one canonical form: offsets become UTC, a
    // missing time or seconds count as zero, and the fraction keeps at most six digits however
    // long it is.
    void acceptedForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("offset") << "2024-03-07T10:05:02+01:00"
                                << "2024-03-07T09:05:02.000Z";
        QTest::newRow("offset no colon") << "2024-03-07T04:05:02-0500"
                                         << "2024-03-07T09:05:02.000Z";
        QTest::newRow("space separator") << "2024-03-07 09:05:02Z"
                                         << "2024-03-07T09:05:02.000Z";
        QTest::newRow("no seconds") << "2024-03-07T09:05Z"
                                    << "2024-03-07T09:05:00.000Z";
        QTest::newRow("date only") << "2024-03-07Z"
                                   << "2024-03-07T00:00:00.000Z";
        QTest::newRow("nanos truncated") << "2024-03-07T09:05:02.1234567Z"
                                         << "2024-03-07T09:05:02.123456Z";
        QTest::newRow("long fraction")
            << "2024-03-07T09:05:02.12345678901234567890123456789012345678901234567890Z"
            << "2024-03-07T09:05:02.123456Z";
        QTest::newRow("one fraction digit") << "2024-03-07T09:05:02.5Z"
                                            << "2024-03-07T09:05:02.500Z";
    }
    void acceptedForms() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto parsed = DateTime::parseIso(QStringView(text));
        QVERIFY(parsed);
        QCOMPARE(parsed->toIsoString(), written);
    }

    // Every text must fail: out-of-range month, day (2023 has no 29 February), hour, minute or
    // offset, an empty fraction, trailing text, a short year, single-digit fields, an hour without
    // minutes.
    void rejected_data() {
        QTest::addColumn<QString>("text");
        for (const char* bad : {"", "yesterday", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
                                "2024-03-07T24:00:00Z", "2024-03-07T09:60:00Z",
                                "2024-03-07T09:05:02.Z", "2024-03-07T09:05:02Zjunk", "24-03-07",
                                "2024-3-7", "2024-03-07T09", "2024-03-07T09:05:02+25:00"})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }
    void rejected() {
        QFETCH(QString, text);
        QVERIFY(!DateTime::parseIso(QStringView(text)));
    }

    // The vectorised search against std::string::find on random texts over a small alphabet, so
    // that partial matches, matches at block edges and at the very end are all common.
    void substringSearchAgreesWithFind() {
        // A fixed seed keeps all 20000 cases the same on every run.
        QRandomGenerator rng(7);
        for (int round = 0; round < 20000; ++round) {
            // Haystacks have 0 to 119 bytes and needles 0 to 5, so empty needles and needles
            // longer than the haystack occur; find reports an empty needle as present, so the
            // search must too.
            std::string hay(rng.bounded(0, 120), 'a');
            for (char& c : hay)
                c = char('a' + rng.bounded(3));
            std::string needle(rng.bounded(0, 6), 'a');
            for (char& c : needle)
                c = char('a' + rng.bounded(3));
            // Over lower-case letters only, folding changes nothing: the search is a plain one.
            if (containsFoldedLatin1(hay, needle) != (hay.find(needle) != std::string::npos))
                QFAIL(qPrintable(
                    QStringLiteral("\"%1\" in \"%2\"")
                        .arg(QString::fromStdString(needle), QString::fromStdString(hay))));
        }
    }

    // The case-insensitive Latin-1 search against lower-casing with QString, on random texts over
    // letters in both cases (and ß, ÿ, µ, which have no upper case in Latin-1): matches at block
    // edges, at the end and across case changes are all common.
    void foldedSearchAgreesWithLowerCasing() {
        QRandomGenerator rng(11);
        const QString alphabet = QStringLiteral("aAéÉßÿµ ");
        const auto randomText = [&](int maxLength) {
            QString out;
            for (int n = int(rng.bounded(maxLength + 1)); n > 0; --n)
                out += alphabet[int(rng.bounded(alphabet.size()))];
            return out;
        };
        for (int round = 0; round < 20000; ++round) {
            const QString hay = randomText(100);
            // Only the needle is lowered, so the search itself must fold the haystack's capitals;
            // every alphabet character is Latin-1, so toLatin1 loses nothing.
            const QString needle = randomText(5).toLower();
            const QByteArray hay1 = hay.toLatin1();
            const QByteArray needle1 = needle.toLatin1();
            const bool found =
                containsFoldedLatin1(std::string_view(hay1.data(), size_t(hay1.size())),
                                     std::string_view(needle1.data(), size_t(needle1.size())));
            if (found != hay.toLower().contains(needle))
                QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(needle, hay)));
        }
    }

    // The same for UTF-16 text, whose lower case is not always one unit for one: ASCII stretches
    // long enough to be searched a block at a time, broken by characters that lower to ASCII
    // (the Kelvin sign), to two units (İ), across a surrogate pair (Deseret) or to themselves
    // (CJK, an emoji); needles cut from the lower-cased text at any unit, or made of pieces.
    void foldedWideSearchAgreesWithLowerCasing() {
        QRandomGenerator rng(13);
        const QStringList pieces{"a",
                                 "B",
                                 "ab",
                                 "AbAbAbAbAbAb",
                                 "xyzxyzxyzxyzxyzxyz",
                                 "k",
                                 "K",
                                 "\u212A",
                                 "i",
                                 "I",
                                 "\u0130",
                                 "\u0307",
                                 "\u00E9",
                                 "\u00C9",
                                 "\u00DF",
                                 "\u03A3",
                                 "\u03C3",
                                 "\U00010400",
                                 "\U00010428",
                                 "\U0001F600",
                                 "\u65E5",
                                 " ",
                                 "\n"};
        const auto randomText = [&](int maxPieces) {
            QString out;
            for (int n = int(rng.bounded(maxPieces + 1)); n > 0; --n)
                out += pieces[int(rng.bounded(pieces.size()))];
            return out;
        };
        for (int round = 0; round < 20000; ++round) {
            const QString hay = randomText(30);
            const QString lowered = hay.toLower();
            QString needle = randomText(4).toLower();
            // On even rounds the needle is 1 to 19 units cut from the lowered text, shortened by
            // mid at the end; such a cut may split a surrogate pair or the two units İ lowers to,
            // and the search must agree with contains on these pieces.
            if (round % 2 == 0 && !lowered.isEmpty()) {
                const int at = int(rng.bounded(lowered.size()));
                needle = lowered.mid(at, int(rng.bounded(1, 20)));
            }
            // Empty needles come from zero pieces and are not checked here.
            if (needle.isEmpty())
                continue;
            // The haystack goes in unlowered, so containsFoldedUtf16 must fold it as
            // QString::toLower does, even where that changes the length.
            if (containsFoldedUtf16(hay, needle) != lowered.contains(needle))
                QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(needle, hay)));
        }
    }

    // UTF-8 from a database is taken as it is only when well-formed; everything else is mended
    // by Qt's decoder instead. Decoding agrees with Qt's.
    void utf8Checks_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII") << QByteArray("plain text, long enough for a block") << true;
        QTest::newRow("two to four bytes")
            << QByteArray("\xc3\xa9 \xe2\x80\x99 \xf0\x9f\x98\x80") << true;
        QTest::newRow("last code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("lead past F4") << QByteArray("\xf5\x80\x80\x80") << false;
        QTest::newRow("overlong two bytes") << QByteArray("a\xc1\xbf") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x9f\xbf") << false;
        QTest::newRow("overlong four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("cut short at the end") << QByteArray("0123456789abcdef\xe2\x80") << false;
        QTest::newRow("continuation missing") << QByteArray("\xe2\x28\xa1") << false;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    }
    void utf8Checks() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::string_view view(bytes.constData(), size_t(bytes.size()));
        QCOMPARE(isValidUtf8(view), valid);
        // Only well-formed input is decoded.
        if (!valid)
            return;
        // One unit per byte is always enough, since UTF-8 spends one to three bytes per single
        // unit and four per surrogate pair; utf8ToUtf16 returns the end of what it wrote, which
        // trims the buffer.
        std::u16string wide(view.size(), u'\0');
        wide.resize(size_t(utf8ToUtf16(view, wide.data()) - wide.data()));
        QCOMPARE(QStringView(wide), QString::fromUtf8(bytes));
    }

    // On random bytes and random texts: well-formed exactly when Qt's decoder gives the bytes
    // back; decoded as Qt decodes; whether it fits Latin-1; and a prefix by UTF-16 units ends
    // where the text's own prefix does, without cutting a pair.
    void utf8AgreesWithQt() {
        QRandomGenerator rng(17);
        const std::array<char32_t, 9> points{U'a',          U'\u00e9',     U'\u00ff',
                                             U'\u0100',     U'\u2019',     U'\uffff',
                                             U'\U0001F600', U'\U0010FFFF', U'\u0000'};
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes;
            // Even rounds are raw bytes, mostly ill-formed; odd rounds encode chosen code points,
            // including U+0000, U+FFFF and U+10FFFF, so well-formed input of every encoded length
            // is common.
            if (round % 2 == 0) {
                for (int n = int(rng.bounded(24)); n > 0; --n)
                    bytes += char(rng.bounded(256));
            } else {
                std::u32string text;
                for (int n = int(rng.bounded(24)); n > 0; --n)
                    text += points[rng.bounded(quint32(points.size()))];
                bytes = QString::fromUcs4(text.data(), qsizetype(text.size())).toUtf8();
            }
            const std::string_view view(bytes.constData(), size_t(bytes.size()));
            const QString decoded = QString::fromUtf8(bytes);
            // Qt's decoder replaces ill-formed sequences, so re-encoding gives the bytes back only
            // when they were well-formed.
            const bool valid = decoded.toUtf8() == bytes;
            QVERIFY2(isValidUtf8(view) == valid, bytes.toHex().constData());
            if (!valid)
                continue;
            std::u16string wide(view.size(), u'\0');
            wide.resize(size_t(utf8ToUtf16(view, wide.data()) - wide.data()));
            QCOMPARE(QStringView(wide), decoded);
            QCOMPARE(utf8FitsLatin1(view), QtPrivate::isLatin1(QStringView(decoded)));
            // units can be up to one past the length, so over-long requests are checked; whole
            // clamps it and backs off one when it would end just after a high surrogate. Example:
            // "a😀" has three units, and asking for 2 must give the single byte of "a".
            const auto units = qsizetype(rng.bounded(quint32(decoded.size() + 2)));
            qsizetype whole = std::min(units, decoded.size());
            if (whole > 0 && whole < decoded.size() && decoded[whole - 1].isHighSurrogate())
                --whole;
            const size_t prefix = utf8BytesForUnits(view, size_t(units));
            QCOMPARE(QString::fromUtf8(bytes.left(qsizetype(prefix))), decoded.left(whole));
        }
    }

    // Latin-1 text is written as JSON exactly as the same text through UTF-16 is.
    void latin1JsonMatchesWideJson() {
        // Random bytes include control characters, quotes, backslashes and every value from 0x80
        // up, which fromLatin1 maps to U+0080..U+00FF; both paths must write all of them alike.
        QRandomGenerator rng(5);
        for (int round = 0; round < 2000; ++round) {
            QByteArray latin1;
            for (int n = int(rng.bounded(40)); n > 0; --n)
                latin1 += char(rng.bounded(256));
            std::string narrow;
            std::string wide;
            appendJsonString(narrow, QLatin1StringView(latin1));
            appendJsonString(wide, QStringView(QString::fromLatin1(latin1)));
            QCOMPARE(narrow, wide);
        }
    }

    // 13:00 local in a Berlin January is 12:00 UTC, so both parse to the same microseconds; ==
    // also compares the zone and tells them apart, while toUtc and toLocal change the zone and
    // keep the instant.
    void zonesCompareAsInstants() {
        const auto local = DateTime::parseIso(std::string_view("2024-01-15T13:00:00.000"));
        const auto utc = DateTime::parseIso(std::string_view("2024-01-15T12:00:00.000Z"));
        QCOMPARE(local->microsecondsSinceEpoch(), utc->microsecondsSinceEpoch());
        QVERIFY(!(*local == *utc)); // same instant, different zone
        QCOMPARE(local->toUtc(), *utc);
        QCOMPARE(utc->toLocal().toIsoString(), QStringLiteral("2024-01-15T13:00:00.000"));
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"

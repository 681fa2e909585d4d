#include "core/DateTime.h"
#include "core/JsonEscape.h"
#include "core/SubstringSearch.h"

#include <QRandomGenerator>

#include <QTest>

using namespace quillet;

class TestCore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        DateTime::resetLocalZoneCache();
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<bool>("utc");
        QTest::newRow("utc millis") << "2024-03-07T09:05:02.123Z" << 1709802302123000LL << true;
        QTest::newRow("utc micros") << "2024-03-07T09:05:02.123456Z" << 1709802302123456LL << true;
        QTest::newRow("utc zero ms") << "1970-01-01T00:00:00.000Z" << 0LL << true;
        QTest::newRow("before epoch") << "1969-12-31T23:59:59.999Z" << -1000LL << true;
        QTest::newRow("local winter") << "2024-01-15T12:00:00.000" << 1705316400000000LL << false;
        QTest::newRow("local summer") << "2024-07-15T12:00:00.000" << 1721037600000000LL << false;
        QTest::newRow("leap day") << "2024-02-29T23:59:59.000Z" << 1709251199000000LL << true;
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
        QRandomGenerator rng(7);
        for (int round = 0; round < 20000; ++round) {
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
            if (round % 2 == 0 && !lowered.isEmpty()) {
                const int at = int(rng.bounded(lowered.size()));
                needle = lowered.mid(at, int(rng.bounded(1, 20)));
            }
            if (needle.isEmpty())
                continue;
            if (containsFoldedUtf16(hay, needle) != lowered.contains(needle))
                QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(needle, hay)));
        }
    }

    // Latin-1 text is written as JSON exactly as the same text through UTF-16 is.
    void latin1JsonMatchesWideJson() {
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

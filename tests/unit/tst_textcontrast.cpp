// The dark theme's texts against what they are drawn on: WCAG's contrast ratio (relative
// luminance of sRGB, (L1 + 0.05) / (L2 + 0.05)) at least 4.5:1, the AA level for body text.
#include "ui/platform/OverlayPalette.h"

#include <QTest>

#include <cmath>

using namespace quillet;

namespace {

double luminance(QRgb color) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) +
           0.0722 * linear(qBlue(color));
}

double contrast(QRgb text, QRgb background) {
    const double a = luminance(OverlayPalette::composite(text, background));
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

class TestTextContrast final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The measure itself, on pairs whose ratio is known: black on white 21, white on itself 1,
    // #767676 on white 4.54 (the lightest grey that passes), half-white over black as #808080.
    void measure() {
        QCOMPARE(contrast(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0);
        QCOMPARE(contrast(qRgb(255, 255, 255), qRgb(255, 255, 255)), 1.0);
        QVERIFY(std::abs(contrast(qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255)) - 4.54) < 0.01);
        QCOMPARE(OverlayPalette::composite(qRgba(255, 255, 255, 128), qRgb(0, 0, 0)),
                 qRgb(128, 128, 128));
    }

    void textsKeepAA_data() {
        QTest::addColumn<QRgb>("text");
        QTest::addColumn<QRgb>("background");
        for (const OverlayPalette::TextPair& pair : OverlayPalette::textPairs())
            QTest::newRow(qPrintable(pair.what)) << pair.text << pair.background;
    }
    void textsKeepAA() {
        QFETCH(QRgb, text);
        QFETCH(QRgb, background);
        QVERIFY(qAlpha(background) == 255);
        const double ratio = contrast(text, background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }
};

QTEST_APPLESS_MAIN(TestTextContrast)
#include "tst_textcontrast.moc"

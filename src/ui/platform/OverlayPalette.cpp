/*
 * Helpers for the strip's palette: blending a translucent colour over an opaque one, writing a
 * colour as CSS rgba() text for style sheets, and listing every text colour with the opaque
 * background it is drawn on, so that contrast can be checked.
 */
#include "ui/platform/OverlayPalette.h"

namespace quillet {

// The result is opaque; the alpha of `over` is ignored.
QRgb OverlayPalette::composite(QRgb color, QRgb over) {
    const int a = qAlpha(color);
    const auto mix = [a](int top, int below) {
        // Adding 127 rounds to the nearest value instead of down: the panel's red 26 at alpha 204
        // over white gives (5304 + 13005 + 127) / 255 = 72.
        return (top * a + below * (255 - a) + 127) / 255;
    };
    return qRgb(mix(qRed(color), qRed(over)), mix(qGreen(color), qGreen(over)),
                mix(qBlue(color), qBlue(over)));
}

// Alpha is written as its 0–255 integer, just as stored, not as a fraction.
QString OverlayPalette::css(QRgb color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(color))
        .arg(qGreen(color))
        .arg(qBlue(color))
        .arg(qAlpha(color));
}

QList<OverlayPalette::TextPair> OverlayPalette::textPairs() {
    // The translucent panel is blended over white, the worst case, so the pairs below it have an
    // opaque background.
    const QRgb panel = composite(kPanel, qRgb(255, 255, 255));
    return {
        {QStringLiteral("card kind"), kKindText, kCardHeader},
        {QStringLiteral("card age"), kAgeText, kCardHeader},
        {QStringLiteral("card text"), kBodyText, kCardBody},
        {QStringLiteral("card link"), kLinkText, kCardBody},
        {QStringLiteral("card number"), kIndexText, kCardFooter},
        {QStringLiteral("card size"), kMetaText, kCardFooter},
        {QStringLiteral("empty state"), kEmptyText, panel},
        {QStringLiteral("category chip"), kChipText, panel},
        {QStringLiteral("selected category chip"), kSelectedChipText, panel},
        {QStringLiteral("search text"), kFieldText, kSearchField},
        {QStringLiteral("search placeholder"), kPlaceholderText, kSearchField},
        {QStringLiteral("preview title"), kPreviewTitle, kPreviewBackground},
        {QStringLiteral("preview details"), kPreviewDetails, kPreviewBackground},
        {QStringLiteral("preview text"), kPreviewText, kPreviewContent},
    };
}

} // namespace quillet

#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace quillet {

// The dark theme's colours of the strip: the card's parts, and its texts as white at some
// opacity over them. Every text keeps at least 4.5:1 contrast with what it is drawn on
// (textPairs); the panel is translucent, so its texts are taken over the panel on a white
// desktop, the worst it can show through.
struct OverlayPalette final {
    static constexpr QRgb kPanel = qRgba(0x1A, 0x1F, 0x2E, 0xCC);
    static constexpr QRgb kCardHeader = qRgb(0x25, 0x63, 0xEB);
    static constexpr QRgb kCardBody = qRgb(0x11, 0x18, 0x27);
    static constexpr QRgb kCardFooter = qRgb(0x0B, 0x12, 0x20);
    static constexpr QRgb kSearchField = qRgb(0x2F, 0x2F, 0x2F);
    static constexpr QRgb kFocusRing = qRgb(0x3B, 0x82, 0xF6);

    static constexpr QRgb kKindText = qRgb(255, 255, 255);
    static constexpr QRgb kAgeText = qRgba(255, 255, 255, 242);
    static constexpr QRgb kBodyText = qRgba(255, 255, 255, 217);
    static constexpr QRgb kLinkText = qRgba(255, 255, 255, 140);
    static constexpr QRgb kIndexText = qRgba(255, 255, 255, 153);
    static constexpr QRgb kMetaText = qRgba(255, 255, 255, 153);
    static constexpr QRgb kEmptyText = qRgba(255, 255, 255, 166);
    static constexpr QRgb kChipText = qRgba(255, 255, 255, 166);
    static constexpr QRgb kSelectedChipText = qRgba(255, 255, 255, 242);
    static constexpr QRgb kFieldText = qRgba(255, 255, 255, 230);
    static constexpr QRgb kPlaceholderText = qRgba(255, 255, 255, 153);
    // The large view of a card: opaque, so its texts never depend on what lies behind.
    static constexpr QRgb kPreviewBackground = kCardBody;
    static constexpr QRgb kPreviewContent = kCardFooter;
    static constexpr QRgb kPreviewTitle = qRgba(255, 255, 255, 242);
    static constexpr QRgb kPreviewDetails = qRgba(255, 255, 255, 166);
    static constexpr QRgb kPreviewText = qRgba(255, 255, 255, 230);
    // Not a text: 3.7:1 against the view's content, over the 3:1 a control's part needs.
    static constexpr QRgb kPreviewScrollHandle = qRgba(255, 255, 255, 100);

    struct TextPair {
        QString what;
        QRgb text;
        QRgb background; // opaque
    };
    // Every text of the strip with what it is drawn on.
    static QList<TextPair> textPairs();
    // `over` shown through the translucent `color`.
    static QRgb composite(QRgb color, QRgb over);
    // "rgba(r, g, b, a)" for style sheets.
    static QString css(QRgb color);
};

} // namespace quillet

#pragma once

#include "ui/overlay/FileCardPreviews.h"

#include <QStringList>
#include <QStyledItemDelegate>

namespace quillet {

class ClipboardItem;
class ImagePreviewCache;

// Draws one entry as a card: a blue header with the kind, the age, the pin control and the
// source application's badge; a preview body; a footer with the metadata and the position.
class ClipboardCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 168;
    static constexpr int kHeaderHeight = 52;
    static constexpr int kFooterHeight = 28;
    static constexpr int kGap = 10;

    ClipboardCardDelegate(ImagePreviewCache& previews, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setCardHeight(int height) { m_cardHeight = height; }
    // The card inside a cell of the strip (a cell is the card and the gap after it).
    static QRect cardRect(const QRect& cell);
    // Where the pin control of a card drawn in `card` sits (empty when it shows none).
    static QRect pinRect(const QRect& card);
    // A text preview as the lines a card shows: the text's own line breaks and indentation
    // kept, long lines wrapped to `width`, at most `maxLines`, the last ending in an ellipsis
    // when more text follows.
    static QStringList wrappedLines(const QString& text, const QFont& font, qreal width,
                                    int maxLines);
    // The first user-perceived character of a source name, upper-cased; "?" for none.
    static QString badgeText(const QString& sourceApp);

private:
    void paintHeader(QPainter& p, const QRect& r, const ClipboardItem& item, bool showPin,
                     const QString& age) const;
    void paintBody(QPainter& p, const QRect& r, const ClipboardItem& item) const;
    void paintFooter(QPainter& p, const QRect& r, const ClipboardItem& item) const;
    void paintFiles(QPainter& p, const QRect& r, const ClipboardItem& item) const;
    // The word a footer shows beside the metadata ("Formatted", "Cut"), empty for none.
    QString footerBadge(const ClipboardItem& item) const;

    ImagePreviewCache& m_previews;
    FileCardPreviews m_files;
    int m_cardHeight = 190;
};

} // namespace quillet

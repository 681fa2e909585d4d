/*
 * Paints each clipboard entry of the strip as a rounded card with three bands. The header holds
 * the kind, the age, a source badge and a pin. The body's content depends on the item type:
 * wrapped text, a link icon with its URL, a file list or a cover-scaled image. The footer holds a
 * size label, small marks and the index. paint reads the item and its selection from
 * ClipboardItemModel, splits the cell into the three bands and paints them in order under a
 * rounded clip, then draws the selection ring unclipped. The static helpers hold the geometry and
 * text rules; ClipboardCardAccessible uses cardRect for its bounds.
 */
#include "ui/overlay/ClipboardCardDelegate.h"

#include "models/ClipboardItem.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ImagePreviewCache.h"
#include "ui/platform/Icons.h"
#include "ui/platform/OverlayPalette.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace quillet {

namespace {

const QColor kHeader = QColor::fromRgb(OverlayPalette::kCardHeader);
const QColor kBody = QColor::fromRgb(OverlayPalette::kCardBody);
const QColor kFooter = QColor::fromRgb(OverlayPalette::kCardFooter);
const QColor kSelected(0x3B, 0x82, 0xF6);
// Corner radius of the card; each shadow layer grows it by one pixel.
constexpr int kRadius = 12;
constexpr int kBadge = 22;
constexpr int kPin = 14;
// Only this many leading characters of a text item are handed to the wrapping layout.
constexpr int kTextPreviewChars = 600;

// Returns a copy of base with the given pixel size and weight; base itself is left as it is.
QFont sized(const QFont& base, int pixels, int weight = QFont::Normal) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QColor white(int percent) {
    // Converts a percentage to an alpha value with integer division, e.g. 55 gives 55*255/100 =
    // 140.
    return QColor(255, 255, 255, percent * 255 / 100);
}

// Up to `maxLines` lines, drawn as ClipboardCardDelegate::wrappedLines lays them out.
void drawWrapped(QPainter& p, const QRect& r, const QString& text, const QFont& font,
                 qreal lineHeight, int maxLines, Qt::Alignment align) {
    const QStringList lines = ClipboardCardDelegate::wrappedLines(text, font, r.width(), maxLines);
    // The band height per line is the font height times lineHeight, e.g. 13 px at 1.35 gives about
    // 17.6 px.
    const qreal step = QFontMetricsF(font).height() * lineHeight;
    const qreal total = step * static_cast<qreal>(lines.size());
    // Vertical centring uses the height of the lines actually produced: 3 lines of 20 px in a 100
    // px rect start 20 px below the top.
    qreal y = (align & Qt::AlignVCenter) ? r.top() + (r.height() - total) / 2 : r.top();
    p.setFont(font);
    for (const QString& line : lines) {
        // Each line is drawn in its own band, keeping the caller's horizontal alignment and
        // centring the line within the band.
        p.drawText(QRectF(r.left(), y, r.width(), step),
                   static_cast<int>(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += step;
    }
}

// Stands in for an image that has no usable preview.
void drawPlaceholder(QPainter& p, const QRect& r) {
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, QColor(0x64, 0xB5, 0xF6));
    gradient.setColorAt(1, QColor(0xAB, 0x47, 0xBC));
    p.fillRect(r, gradient);
}

} // namespace

ClipboardCardDelegate::ClipboardCardDelegate(ImagePreviewCache& previews, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_previews(previews) {
}

QSize ClipboardCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The width includes kGap, so neighbouring cells leave space between cards; cardRect paints
    // only the first kCardWidth pixels.
    return {kCardWidth + kGap, m_cardHeight};
}

QStringList ClipboardCardDelegate::wrappedLines(const QString& text, const QFont& font, qreal width,
                                                int maxLines) {
    // The copied text's own line breaks and indentation stay; tabs become four spaces.
    QString shown = text;
    // CRLF is replaced first so it becomes one break, not two; lone CRs then become breaks too.
    // Turning the breaks into LineSeparator lets QTextLayout honour them as forced breaks within a
    // single paragraph.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shown.replace(QLatin1Char('\t'), QLatin1String("    "));
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // Strips trailing whitespace and forced breaks, so trailing blank lines neither take up lines
    // nor count as text that follows.
    const auto withoutEnd = [](QString piece) {
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        return piece;
    };
    shown = withoutEnd(shown);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    struct Span {
        int start;
        int length;
    };
    std::vector<Span> spans;
    layout.beginLayout();
    // Creates at most maxLines lines; when the text runs out first, createLine returns an invalid
    // line and the loop ends early.
    while (static_cast<int>(spans.size()) < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Each line wraps at a word boundary, or anywhere when a single word is wider than the
        // width.
        line.setLineWidth(width);
        spans.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetricsF metrics(font);
    QStringList lines;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        // Only the last line produced can be marked, and only if non-blank text remains after it.
        const bool more =
            i + 1 == spans.size() && !withoutEnd(shown.mid(span.start + span.length)).isEmpty();
        QString piece = withoutEnd(shown.mid(span.start, span.length));
        if (more) {
            // The last line shows that text follows: an ellipsis where it is cut.
            QString rest = shown.mid(span.start, span.length + 40);
            const qsizetype breakAt = rest.indexOf(QChar::LineSeparator);
            if (breakAt >= 0)
                rest.truncate(breakAt);
            piece = metrics.elidedText(withoutEnd(rest) + QStringLiteral(" \u2026"), Qt::ElideRight,
                                       width);
        }
        lines.append(piece);
    }
    return lines;
}

QRect ClipboardCardDelegate::cardRect(const QRect& cell) {
    // The card keeps the cell's left, top and height; the gap on its right stays empty.
    return {cell.left(), cell.top(), kCardWidth, cell.height()};
}

QRect ClipboardCardDelegate::pinRect(const QRect& card) {
    // The pin sits left of the badge. From the card's right edge it skips the 10 px margin, the 22
    // px badge and 6 px of spacing; e.g. card.right() 199 gives right 161 and a left edge of 148.
    // It is centred in the header band.
    const int right = card.right() - 10 - kBadge - 2 - 4;
    return {right - kPin + 1, card.top() + (kHeaderHeight - kPin) / 2, kPin, kPin};
}

QString ClipboardCardDelegate::badgeText(const QString& sourceApp) {
    if (sourceApp.isEmpty())
        return QStringLiteral("?");
    // The first grapheme cluster is used so a combining sequence or emoji is not split; an empty
    // name shows "?" instead.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, sourceApp);
    const qsizetype end = finder.toNextBoundary();
    // If no boundary is found (end is -1 or 0), one code unit is taken.
    return sourceApp.left(end > 0 ? end : 1).toUpper();
}

void ClipboardCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const auto* model = qobject_cast<const ClipboardItemModel*>(index.model());
    // Indexes from any other model are not painted at all.
    if (!model)
        return;
    const ClipboardItem& item = model->itemAt(index.row());
    const bool selected = model->isSelected(index.row());
    // A pin is drawn when the item belongs to a board, or for every item while the model is the
    // history; see paintHeader for filled versus outline.
    const bool showPin = item.boardId().has_value() || model->isHistory();
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);

    // Soft shadow below the card.
    for (int i = 1; i <= 3; ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(card).adjusted(-i, 4 - i + 1, i, 4 + i), kRadius + i,
                              kRadius + i);
        p.fillPath(shadow, QColor(0, 0, 0, 30));
    }
    QPainterPath frame;
    frame.addRoundedRect(QRectF(card), kRadius, kRadius);
    // Clipping to the rounded frame lets the square fills of header, body and footer take on the
    // card's corners.
    p.setClipPath(frame);
    const QRect header(card.left(), card.top(), card.width(), kHeaderHeight);
    // The footer is anchored to the card's bottom, and the body fills exactly the rows between
    // header and footer.
    const QRect footer(card.left(), card.bottom() - kFooterHeight + 1, card.width(), kFooterHeight);
    const QRect body(card.left(), header.bottom() + 1, card.width(),
                     footer.top() - header.bottom() - 1);
    paintHeader(p, header, item, showPin, item.timestamp(model->now()));
    paintBody(p, body, item);
    paintFooter(p, footer, item);
    // The clip is dropped so the selection ring's stroke is not cut at the corners.
    p.setClipping(false);
    if (selected) {
        p.setPen(QPen(kSelected, 2));
        p.setBrush(Qt::NoBrush);
        // Inset by one pixel with a one-pixel smaller radius, so the 2 px pen stays inside the
        // card's outline.
        p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
    p.restore();
}

void ClipboardCardDelegate::paintHeader(QPainter& p, const QRect& r, const ClipboardItem& item,
                                        bool showPin, const QString& age) const {
    p.fillRect(r, kHeader);
    // The badge is right-aligned 10 px from the header's right edge and centred vertically.
    const QRect badge(r.right() - 10 - kBadge + 1, r.top() + (r.height() - kBadge) / 2, kBadge,
                      kBadge);
    QPainterPath badgePath;
    badgePath.addRoundedRect(QRectF(badge), 6, 6);
    p.fillPath(badgePath, Qt::white);
    // The badge letter uses the header colour on white, so it reads as cut out of the badge.
    p.setPen(kHeader);
    p.setFont(sized(p.font(), 11, QFont::Bold));
    p.drawText(badge, Qt::AlignCenter, badgeText(item.sourceApp()));

    const QRect pin = pinRect(QRect(r.left(), r.top(), r.width(), r.height()));
    // A board item gets the filled pin at 90 % white; a history item not on a board gets the
    // outline pin at 55 %.
    if (item.boardId()) {
        p.drawPixmap(pin, Icons::pixmap(IconKind::PinFilled, kPin, white(90),
                                        p.device()->devicePixelRatioF()));
    } else if (showPin) {
        p.drawPixmap(
            pin, Icons::pixmap(IconKind::Pin, kPin, white(55), p.device()->devicePixelRatioF()));
    }
    // The kind and age text stops 6 px short of the pin when one is drawn, otherwise 6 px short of
    // the badge.
    const int textRight = (showPin || item.boardId() ? pin.left() : badge.left()) - 6;
    const QRect text(r.left() + 10, r.top() + 6, textRight - r.left() - 10, r.height() - 12);
    const QFont kindFont = sized(p.font(), 12, QFont::DemiBold);
    const QFont ageFont = sized(p.font(), 10);
    const qreal kindHeight = QFontMetricsF(kindFont).height() * 1.1;
    const qreal ageHeight = QFontMetricsF(ageFont).height() * 1.1;
    // Kind and age are treated as one two-line block and centred together within the header.
    const qreal top = text.top() + (text.height() - kindHeight - ageHeight) / 2;
    p.setPen(QColor::fromRgba(OverlayPalette::kKindText));
    p.setFont(kindFont);
    p.drawText(QRectF(text.left(), top, text.width(), kindHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(kindFont).elidedText(ClipboardItemModel::kindLabel(item.type()),
                                                 Qt::ElideRight, text.width()));
    p.setPen(QColor::fromRgba(OverlayPalette::kAgeText));
    p.setFont(ageFont);
    p.drawText(QRectF(text.left(), top + kindHeight, text.width(), ageHeight),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(ageFont).elidedText(age, Qt::ElideRight, text.width()));
}

void ClipboardCardDelegate::paintBody(QPainter& p, const QRect& r,
                                      const ClipboardItem& item) const {
    p.fillRect(r, kBody);
    const QRect inner = r.adjusted(8, 8, -8, -8);
    switch (item.type()) {
    case ClipboardItemType::Text: {
        p.setPen(QColor::fromRgba(OverlayPalette::kBodyText));
        const QString text = item.textPrefix(kTextPreviewChars);
        drawWrapped(p, inner, text, sized(p.font(), 10), 1.35, 5, Qt::AlignLeft | Qt::AlignTop);
        break;
    }
    case ClipboardItemType::Link: {
        const int iconSize = 36;
        const QFont font = sized(p.font(), 10);
        const int textHeight = qCeil(QFontMetricsF(font).height() * 2);
        // The 36 px icon, an 8 px gap and two text lines form one block centred vertically in the
        // body.
        const int top = inner.top() + (inner.height() - iconSize - 8 - textHeight) / 2;
        p.drawPixmap(
            inner.left() + (inner.width() - iconSize) / 2, top,
            Icons::pixmap(IconKind::Compass, iconSize, white(25), p.device()->devicePixelRatioF()));
        p.setPen(QColor::fromRgba(OverlayPalette::kLinkText));
        drawWrapped(p, QRect(inner.left(), top + iconSize + 8, inner.width(), textHeight),
                    item.url().value_or(QString()), font, 1.0, 2, Qt::AlignHCenter | Qt::AlignTop);
        break;
    }
    case ClipboardItemType::Files:
        paintFiles(p, inner, item);
        break;
    case ClipboardItemType::Image: {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(inner), 6, 6);
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        const QString source = item.imageUrl().value_or(QString());
        // Sources starting with "http" skip the file check. A local path must exist on disk before
        // the cache is asked; otherwise the placeholder is drawn.
        const bool remote = source.startsWith(QLatin1String("http"));
        QImage image;
        if (!source.isEmpty() && (remote || QFileInfo::exists(source)))
            image = m_previews.preview(source);
        if (image.isNull()) {
            drawPlaceholder(p, inner);
        } else {
            // Cover the body, centred.
            const QSizeF scaled =
                QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(inner.left() + (inner.width() - scaled.width()) / 2,
                                inner.top() + (inner.height() - scaled.height()) / 2,
                                scaled.width(), scaled.height());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, image);
        }
        // Restores the state saved before the image clip, returning to the card's frame clip.
        p.restore();
        break;
    }
    }
}

void ClipboardCardDelegate::paintFooter(QPainter& p, const QRect& r,
                                        const ClipboardItem& item) const {
    p.fillRect(r, kFooter);
    const QFont indexFont = sized(p.font(), 10, QFont::Medium);
    const QString index = QString::number(item.index());
    const int indexWidth = QFontMetrics(indexFont).horizontalAdvance(index);
    const QRect inner = r.adjusted(10, 0, -10, 0);
    p.setPen(QColor::fromRgba(OverlayPalette::kIndexText));
    p.setFont(indexFont);
    p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, index);
    // metaRight is the right edge for the next item and moves left as each mark is placed.
    int metaRight = inner.right() - indexWidth - 8;
    // Small marks, right to left: what the card's kind says of it (formatting kept, files cut or
    // from another device), an entry kept from the selection rather than copied.
    const auto mark = [&](const QString& label) {
        const QFont badgeFont = sized(p.font(), 8, QFont::DemiBold);
        const int width = QFontMetrics(badgeFont).horizontalAdvance(label) + 10;
        const int height = QFontMetrics(badgeFont).height() + 4;
        const QRect badge(metaRight - width, inner.top() + (inner.height() - height) / 2, width,
                          height);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(white(18));
        p.drawRoundedRect(QRectF(badge), 4, 4);
        p.setPen(white(70));
        p.setFont(badgeFont);
        p.drawText(badge, Qt::AlignCenter, label);
        // The next mark, or the size label, ends 6 px left of this badge.
        metaRight = badge.left() - 6;
    };
    // At most two marks are drawn: the kind's badge first (rightmost), then Selection to its left.
    if (const QString label = footerBadge(item); !label.isEmpty())
        mark(label);
    if (item.fromSelection())
        mark(tr("Selection"));
    const QFont metaFont = sized(p.font(), 10);
    p.setPen(QColor::fromRgba(OverlayPalette::kMetaText));
    p.setFont(metaFont);
    // The size label takes what is left between the inner left edge and the marks, elided at the
    // right.
    const QRect meta(inner.left(), inner.top(), metaRight - inner.left(), inner.height());
    p.drawText(meta, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(metaFont).elidedText(ClipboardItemModel::sizeLabel(item),
                                                 Qt::ElideRight, meta.width()));
}

QString ClipboardCardDelegate::footerBadge(const ClipboardItem& item) const {
    // A text whose formatting is kept (and pasted with it) says so; so do files cut (a file
    // manager moves them) and files from another device (their names only).
    if (item.html())
        return tr("Formatted");
    if (item.type() != ClipboardItemType::Files)
        return {};
    const FileCardPreview& files = m_files.previewOf(item);
    if (files.fromAnotherDevice)
        return tr("Other device");
    return files.cut ? tr("Cut") : QString();
}

void ClipboardCardDelegate::paintFiles(QPainter& p, const QRect& r,
                                       const ClipboardItem& item) const {
    const FileCardPreview& files = m_files.previewOf(item);
    const qreal dpr = p.device()->devicePixelRatioF();
    const QFont font = sized(p.font(), 10);
    const QFontMetrics metrics(font);
    constexpr int kIcon = 16;
    // A row is at least as tall as the 16 px icon, plus 3 px of spacing.
    const int step = std::max(kIcon, metrics.height()) + 3;
    const bool more = files.count > files.rows.size();
    // When more files exist than rows listed, one row's height is kept for the note: body 100,
    // step 19 gives (100 − 19) / 19 = 4 rows.
    const int lines =
        std::min<int>(int(files.rows.size()), (r.height() - (more ? step : 0)) / step);
    int y = r.top() + 2;
    p.setFont(font);
    for (int i = 0; i < lines; ++i) {
        const FileCardPreview::Row& row = files.rows[i];
        const QRect icon(r.left(), y + (step - kIcon) / 2, kIcon, kIcon);
        const QPixmap picture =
            row.icon.isNull() ? QPixmap() : row.icon.pixmap(QSize(kIcon, kIcon), dpr);
        // Missing files are dimmed to 35 % opacity and their names struck through and greyed.
        p.setOpacity(row.missing ? 0.35 : 1.0);
        if (!picture.isNull()) {
            p.drawPixmap(icon, picture);
        } else {
            // No theme icon: a sheet with a folded corner.
            const QRectF sheet = QRectF(icon).adjusted(3, 1, -3, -1);
            const qreal fold = 4;
            QPainterPath outline;
            outline.moveTo(sheet.topLeft());
            outline.lineTo(sheet.right() - fold, sheet.top());
            outline.lineTo(sheet.right(), sheet.top() + fold);
            outline.lineTo(sheet.bottomRight());
            outline.lineTo(sheet.bottomLeft());
            outline.closeSubpath();
            p.setPen(QPen(white(65), 1.2));
            p.setBrush(white(10));
            p.drawPath(outline);
        }
        // Opacity is reset so the name's own colour decides how faint it is.
        p.setOpacity(1.0);
        const QRect text(icon.right() + 7, y, r.right() - icon.right() - 7, step);
        QFont nameFont = font;
        nameFont.setStrikeOut(row.missing);
        p.setFont(nameFont);
        p.setPen(row.missing ? QColor::fromRgba(OverlayPalette::kMetaText)
                             : QColor::fromRgba(OverlayPalette::kBodyText));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(nameFont).elidedText(row.name, Qt::ElideMiddle, text.width()));
        y += step;
    }
    p.setFont(font);
    p.setPen(QColor::fromRgba(OverlayPalette::kMetaText));
    QStringList notes;
    // The count covers every file not drawn, whether it was never listed or was dropped for lack
    // of height.
    if (files.count > lines)
        notes << tr("+%n more", nullptr, int(files.count - lines));
    if (files.missing > 0)
        notes << (files.missing == files.count
                      ? tr("no longer there")
                      : tr("%n no longer there", nullptr, int(files.missing)));
    if (!notes.isEmpty()) {
        // The note's height is capped to the room left above the body's bottom edge.
        const QRect note(r.left(), y, r.width(), std::min(step, r.bottom() - y));
        p.drawText(note, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(notes.join(QStringLiteral(" \u00B7 ")), Qt::ElideRight,
                                      note.width()));
    }
}

} // namespace quillet

#include "ui/overlay/ClipboardPreview.h"

#include "models/ClipboardFileList.h"

#include "core/ObservableFlag.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/platform/OverlayPalette.h"

#include <QAccessibleWidget>
#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr QSize kLargest(960, 600);
constexpr int kScreenMargin = 24;
constexpr int kGapAboveStrip = 12;
constexpr int kPadding = 16;
// The view's height less the room of its content: padding, title, details and spacing.
constexpr int kChromeHeight = 100;
constexpr int kSmallestHeight = 180;
constexpr int kScrollBarWidth = 10;
// Texts up to this length are measured to size the view to them; longer ones get it whole.
constexpr qsizetype kMeasuredLength = 4000;

// For assistive tools the view is what it is to the window system, a tool tip: shown beside
// the focus without taking it, and read out as it appears.
QAccessibleInterface* previewFactory(const QString&, QObject* object) {
    if (auto* preview = qobject_cast<ClipboardPreview*>(object))
        return new QAccessibleWidget(preview, QAccessible::ToolTip);
    return nullptr;
}

QString absoluteTime(const DateTime& time) {
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(time.microsecondsSinceEpoch() / 1000).toLocalTime();
    return QLocale().toString(at, QLocale::ShortFormat);
}

} // namespace

ClipboardPreview::ClipboardPreview(ClipboardItemStrip& strip, ObservableFlag& open, QWidget* parent)
    // A window that is never activated (a tool tip's kind): the strip's window keeps the
    // focus, so its keys and its hiding on losing the focus work as without the view.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_strip(strip)
    , m_open(open)
    , m_title(new QLabel(this))
    , m_details(new QLabel(this))
    , m_text(new QPlainTextEdit(this))
    , m_imageArea(new QScrollArea(this))
    , m_image(new QLabel(m_imageArea))
    , m_more(new QTimer(this)) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&previewFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("cardPreview"));
    setWindowTitle(tr("Preview"));
    setAccessibleName(tr("Preview"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("#cardPreview { background: %1; border: 1px solid %2; }"
                       "QLabel#previewTitle { color: %3; font-size: 15px; font-weight: 600; }"
                       "QLabel#previewDetails, QLabel#previewPicture { color: %4;"
                       " font-size: 12px; }"
                       "QPlainTextEdit { background: %5; color: %6; border: none;"
                       " font-size: 14px; selection-background-color: %2; }"
                       "QScrollArea, QScrollArea > QWidget > QWidget { background: %5;"
                       " border: none; }"
                       "QScrollBar { background: %5; border: none; width: %8px; height: %8px; }"
                       "QScrollBar::handle { background: %7; border-radius: 3px; margin: 2px;"
                       " min-height: 32px; min-width: 32px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(OverlayPalette::css(OverlayPalette::kPreviewBackground),
                 OverlayPalette::css(OverlayPalette::kFocusRing),
                 OverlayPalette::css(OverlayPalette::kPreviewTitle),
                 OverlayPalette::css(OverlayPalette::kPreviewDetails),
                 OverlayPalette::css(OverlayPalette::kPreviewContent),
                 OverlayPalette::css(OverlayPalette::kPreviewText),
                 OverlayPalette::css(OverlayPalette::kPreviewScrollHandle))
            .arg(kScrollBarWidth));
    m_title->setObjectName(QStringLiteral("previewTitle"));
    m_details->setObjectName(QStringLiteral("previewDetails"));
    m_details->setWordWrap(true);
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_imageArea->setWidget(m_image);
    m_imageArea->setAlignment(Qt::AlignCenter);
    m_imageArea->setFocusPolicy(Qt::NoFocus);
    m_image->setObjectName(QStringLiteral("previewPicture"));
    m_image->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding - 4, kPadding, kPadding - 4);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    auto* pages = new QWidget(this);
    m_pages = new QStackedLayout(pages);
    m_pages->addWidget(m_text);
    m_pages->addWidget(m_imageArea);
    layout->addWidget(pages, 1);
    layout->addWidget(m_details);

    m_more->setInterval(0);
    connect(m_more, &QTimer::timeout, this, &ClipboardPreview::loadMore);
    connect(&m_open, &ObservableFlag::changed, this, &ClipboardPreview::onOpenChanged);
    ClipboardItemModel* model = m_strip.model();
    connect(model, &QAbstractItemModel::modelReset, this, &ClipboardPreview::followSelection);
    connect(model, &QAbstractItemModel::dataChanged, this, &ClipboardPreview::followSelection);
}

ClipboardPreview::~ClipboardPreview() = default;

bool ClipboardPreview::isLoading() const {
    return m_more->isActive();
}

void ClipboardPreview::onOpenChanged(bool open) {
    if (open) {
        followSelection();
        return;
    }
    m_more->stop();
    m_pending.clear();
    m_text->clear();
    m_image->clear();
    m_itemId.reset();
    hide();
}

void ClipboardPreview::followSelection() {
    if (!m_open.value())
        return;
    const int row = m_strip.selectedRow();
    if (row < 0 || m_strip.isShowingEmptyState()) {
        m_open.setValue(false);
        return;
    }
    const ClipboardItem& item = m_strip.model()->itemAt(row);
    if (m_itemId != item.id()) {
        place(kLargest.height());
        showItem(item);
    }
    place(contentHeight());
    if (!isVisible())
        show();
}

void ClipboardPreview::showItem(const ClipboardItem& item) {
    m_itemId = item.id();
    m_more->stop();
    m_pending.clear();
    m_image->clear();
    QString title = ClipboardItemModel::kindLabel(item.type());
    // What each kind shows; another kind adds a case and, where it needs one, a page.
    switch (item.type()) {
    case ClipboardItemType::Text:
        if (const QString size = ClipboardItemModel::sizeLabel(item); !size.isEmpty())
            title += QStringLiteral(" \u00B7 ") + size;
        if (item.html())
            title += QStringLiteral(" \u00B7 ") + tr("formatted, shown as plain text");
        m_text->setAccessibleName(tr("Previewed text"));
        showText(item.text().value_or(QString()));
        break;
    case ClipboardItemType::Link:
        if (const QString host = item.metadata().value_or(QString()); !host.isEmpty())
            title += QStringLiteral(" \u00B7 ") + host;
        m_text->setAccessibleName(tr("Previewed address"));
        showText(item.url().value_or(QString()));
        break;
    case ClipboardItemType::Image:
        showImage(item);
        title = m_image->accessibleName();
        break;
    case ClipboardItemType::Files:
        // Every file, one a line: its path here, its name when it came from another device.
        if (const QString count = ClipboardItemModel::sizeLabel(item); !count.isEmpty())
            title += QStringLiteral(" \u00B7 ") + count;
        if (!item.files())
            title += QStringLiteral(" \u00B7 ") + tr("from another device, names only");
        else if (const auto files = ClipboardFileList::fromStored(*item.files());
                 files && files->isCut())
            title += QStringLiteral(" \u00B7 ") + tr("cut");
        m_text->setAccessibleName(tr("Previewed files"));
        showText(item.text().value_or(QString()));
        break;
    }
    m_title->setText(title);
    setAccessibleDescription(title);
    const DateTime now = m_strip.model()->now();
    QString details =
        tr("Copied %1 (%2) from %3")
            .arg(item.timestamp(now), absoluteTime(item.createdAt()), item.sourceApp());
    if (item.updatedAt() &&
        item.updatedAt()->microsecondsSinceEpoch() != item.createdAt().microsecondsSinceEpoch())
        details +=
            QStringLiteral(" \u00B7 ") + tr("changed %1").arg(absoluteTime(*item.updatedAt()));
    m_details->setText(details);
}

void ClipboardPreview::showText(const QString& text) {
    m_pages->setCurrentWidget(m_text);
    if (text.size() <= kFirstBlock) {
        m_text->setPlainText(text);
        return;
    }
    // A long text: its beginning now, the rest a block at a time, so that opening stays quick.
    m_pending = text;
    m_loaded = 0;
    m_lineLength = 0;
    m_text->clear();
    loadMore();
    m_text->moveCursor(QTextCursor::Start);
}

void ClipboardPreview::loadMore() {
    qsizetype count = std::min(kFirstBlock, m_pending.size() - m_loaded);
    // Never between the two halves of a surrogate pair.
    if (m_loaded + count < m_pending.size() && m_pending.at(m_loaded + count - 1).isHighSurrogate())
        ++count;
    const int scroll = m_text->verticalScrollBar()->value();
    QTextCursor end(m_text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(brokenIntoParagraphs(QStringView(m_pending).mid(m_loaded, count)));
    m_text->verticalScrollBar()->setValue(scroll);
    m_loaded += count;
    if (m_loaded < m_pending.size()) {
        m_more->start();
        return;
    }
    m_more->stop();
    m_pending.clear();
}

QString ClipboardPreview::brokenIntoParagraphs(QStringView chunk) {
    // The view lays out a paragraph whole, and again as it grows: a text of one long line (a
    // minified file) would take seconds. Such a line is shown as paragraphs of a few thousand
    // characters, broken after a space where there is one, as a wrap would break it.
    QString out;
    out.reserve(chunk.size() + chunk.size() / kLongestParagraph + 1);
    qsizetype from = 0;
    for (qsizetype at = 0; at < chunk.size(); ++at) {
        const QChar c = chunk.at(at);
        if (c == QLatin1Char('\n')) {
            m_lineLength = 0;
            continue;
        }
        ++m_lineLength;
        const bool atSpace = c == QLatin1Char(' ') && m_lineLength >= kLongestParagraph;
        const bool tooLong = m_lineLength >= 2 * kLongestParagraph && !c.isHighSurrogate();
        if (atSpace || tooLong) {
            out += chunk.mid(from, at + 1 - from);
            out += QLatin1Char('\n');
            from = at + 1;
            m_lineLength = 0;
        }
    }
    out += chunk.mid(from);
    return out;
}

void ClipboardPreview::showImage(const ClipboardItem& item) {
    m_pages->setCurrentWidget(m_imageArea);
    const QString path = item.imageUrl().value_or(QString());
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize real = reader.size();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !real.isValid()) {
        m_image->setText(tr("The picture is not on this device."));
        m_image->setAccessibleName(ClipboardItemModel::kindLabel(item.type()));
        return;
    }
    const QString pixels = tr("%1 \u00D7 %2 pixels").arg(real.width()).arg(real.height());
    // Fitted into the room the view has for it (less its title and details); never enlarged.
    const QSize room = size() - QSize(2 * kPadding + 4, kChromeHeight);
    QString title =
        ClipboardItemModel::kindLabel(item.type()) + QStringLiteral(" \u00B7 ") + pixels;
    QSize shown = real;
    if (real.width() > room.width() || real.height() > room.height()) {
        shown = real.scaled(room, Qt::KeepAspectRatio);
        const int percent = static_cast<int>(std::lround(100.0 * shown.width() / real.width()));
        title += QStringLiteral(" \u00B7 ") + tr("shown at %1%").arg(percent);
    }
    m_image->resize(shown);
    m_image->setAccessibleName(title);
    // Decoded off the UI thread (a screenshot's PNG takes some 100 ms), at the size shown.
    auto* decoding = new QFutureWatcher<QImage>(this);
    connect(decoding, &QFutureWatcher<QImage>::finished, this, [this, decoding, id = item.id()] {
        decoding->deleteLater();
        if (m_itemId == id && m_open.value())
            m_image->setPixmap(QPixmap::fromImage(decoding->result()));
    });
    decoding->setFuture(QtConcurrent::run([path, shown] {
        QImageReader file(path);
        file.setAutoTransform(true);
        file.setScaledSize(shown);
        return file.read();
    }));
}

bool ClipboardPreview::handleScrollKey(const QKeyEvent& event) {
    if (!m_open.value() || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QAbstractScrollArea* area = m_pages->currentWidget() == m_text
                                    ? static_cast<QAbstractScrollArea*>(m_text)
                                    : m_imageArea;
    QScrollBar* bar = area->verticalScrollBar();
    switch (event.key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    default:
        return false;
    }
}

int ClipboardPreview::contentHeight() const {
    if (m_pages->currentWidget() == m_imageArea)
        return m_image->height() + 2;
    if (!m_pending.isEmpty() || m_text->document()->characterCount() > kMeasuredLength)
        return kLargest.height();
    // A short text takes the room its lines need, so a few words do not sit in a large box.
    const int margin = static_cast<int>(m_text->document()->documentMargin());
    const int width = this->width() - 2 * kPadding - kScrollBarWidth - 2 * margin;
    const QRect lines = m_text->fontMetrics().boundingRect(
        QRect(0, 0, std::max(1, width), kLargest.height()), Qt::TextWordWrap | Qt::TextWrapAnywhere,
        m_text->toPlainText());
    return lines.height() + 2 * margin + 4;
}

void ClipboardPreview::place(int contentHeight) {
    // Above the strip's window, centred on it, on the screen it shows on.
    const QWidget* overlay = m_strip.window();
    const QRect strip = overlay->frameGeometry();
    const QScreen* screen = overlay->screen();
    const QRect area = screen ? screen->availableGeometry() : strip;
    const int width = std::min(kLargest.width(), area.width() - 2 * kScreenMargin);
    const int room = strip.top() - area.top() - kGapAboveStrip - kScreenMargin;
    // Without room above (a strip not at the bottom), over the strip's upper part.
    const int largest = std::clamp(room, 240, kLargest.height());
    const int height = std::clamp(contentHeight + kChromeHeight, kSmallestHeight, largest);
    const int left = strip.left() + (strip.width() - width) / 2;
    const int top = std::max(area.top() + kScreenMargin, strip.top() - kGapAboveStrip - height);
    setGeometry(left, top, width, height);
}

} // namespace quillet

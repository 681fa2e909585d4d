#pragma once

#include "models/ClipboardItem.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;
class QTimer;

namespace quillet {

class ClipboardItemStrip;
class ObservableFlag;

// The large view of the strip's selected card, in a window of its own above the strip: a text
// whole and scrollable (a formatted text is shown as its plain text), a picture at its real size
// or fitted with its pixel size given, a link's full address; under it where and when the entry
// was copied. It never takes the focus, so the strip keeps the keyboard: the view follows the
// selection while `open` holds and hides when it drops.
class ClipboardPreview final : public QWidget {
    Q_OBJECT
public:
    // Texts longer than this are shown a block at a time, the rest added between events.
    static constexpr qsizetype kFirstBlock = 64 * 1024;
    // Of such a text, a line longer than this is shown as several paragraphs.
    static constexpr qsizetype kLongestParagraph = 4096;

    ClipboardPreview(ClipboardItemStrip& strip, ObservableFlag& open, QWidget* parent);
    ~ClipboardPreview() override;

    // The entry shown, while the view is open.
    const std::optional<QString>& itemId() const { return m_itemId; }
    // Up, Down, Page Up and Page Down scroll the view while it is open; true when used.
    bool handleScrollKey(const QKeyEvent& event);
    // The parts, for tests and assistive tools.
    QPlainTextEdit* textView() const { return m_text; }
    QLabel* imageView() const { return m_image; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* detailsLabel() const { return m_details; }
    // Whether a long text is still being added.
    bool isLoading() const;

private:
    void onOpenChanged(bool open);
    // Shows the strip's selected entry if it is not the one shown; closes without one.
    void followSelection();
    void showItem(const ClipboardItem& item);
    void showText(const QString& text);
    void showLink(const ClipboardItem& item);
    void showImage(const ClipboardItem& item);
    void loadMore();
    QString brokenIntoParagraphs(QStringView chunk);
    // The room the shown content needs, and the view placed above the strip to give it that
    // (within the largest it may be).
    int contentHeight() const;
    void place(int contentHeight);

    ClipboardItemStrip& m_strip;
    ObservableFlag& m_open;
    QLabel* m_title;
    QLabel* m_details;
    QStackedLayout* m_pages;
    QPlainTextEdit* m_text;
    QScrollArea* m_imageArea;
    QLabel* m_image;
    QTimer* m_more;
    QString m_pending;
    qsizetype m_loaded = 0;
    // The length of the last line added so far.
    qsizetype m_lineLength = 0;
    std::optional<QString> m_itemId;
};

} // namespace quillet

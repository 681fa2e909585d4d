#pragma once

#include "utils/ClipboardItemSelection.h"

#include <QList>
#include <QWidget>

#include <optional>

class QListView;
class QStackedLayout;

namespace quillet {

class ClipboardCardDelegate;
class ClipboardItemModel;
class Clock;
class ImagePreviewCache;
class OverlayEmptyState;

// The entries of the selected category as a horizontal, lazily drawn strip of cards (only the
// visible ones are painted), or the empty state. Cards report clicks, double-clicks, the pin
// control and context-menu choices; the screen above carries them out.
class ClipboardItemStrip final : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardItemStrip(const Clock& clock, QWidget* parent = nullptr);
    ~ClipboardItemStrip() override;

    // `isLoading`: the stored history is still being read, so an empty list means nothing yet.
    // `isPartial`: a search has not been answered whole yet; more entries may follow
    // (extendContent), so an empty list shows an empty strip rather than "no match".
    void setContent(ClipboardItemSelection items, bool isHistory, bool isSearching,
                    std::optional<QString> selectedId, bool isLoading, bool isPartial = false);
    // The same list with more entries after those shown; `isPartial` as for setContent.
    void extendContent(ClipboardItemSelection items, bool isPartial);

    QListView* view() const { return m_view; }
    ClipboardItemModel* model() const { return m_model; }
    OverlayEmptyState* emptyState() const { return m_empty; }
    ImagePreviewCache* previews() const { return m_previews; }
    // The context-menu rows of a card, as they would be offered, by their actions' names (the
    // English ones, which assistive tools invoke them by; actionLabel shows them).
    QStringList menuLabelsFor(const ClipboardItem& item) const;
    // How many whole cards the strip shows at once (at least one).
    int cardsPerPage() const;
    // Scrolls the strip just enough to show the card of `row` whole.
    void scrollToRow(int row);
    // Opens the card's context menu on the card of `row`, its first row focused for the keyboard.
    void openMenuAt(int row);
    // The row of the card drawn as selected, or -1.
    int selectedRow() const;
    bool isShowingEmptyState() const;
    // What the card of `row` offers besides the pointer and keys (assistive tools): putBackAction,
    // then the rows of its menu; triggerAction carries one out as the pointer would.
    QStringList actionsAt(int row) const;
    void triggerAction(int row, const QString& action);
    static QString putBackAction() { return QStringLiteral("Put back"); }
    // The large view of the card (Space on the selected card).
    static QString previewAction() { return QStringLiteral("Preview"); }
    // How an action is shown and read, in the reader's language.
    static QString actionLabel(const QString& action);

Q_SIGNALS:
    void itemSelected(const ClipboardItem& item);
    void itemDoubleClicked(const ClipboardItem& item);
    // The card's large view is asked for; the card has been selected first.
    void previewRequested(const ClipboardItem& item);
    // The entry is to be put back as its text alone, without its formatting.
    void plainTextRequested(const ClipboardItem& item);
    void pinRequested(const ClipboardItem& item);
    void unpinRequested(const ClipboardItem& item);
    void deleteRequested(const ClipboardItem& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void showEmptyState(bool show);
    bool canPin(const ClipboardItem& item) const;
    void showMenu(const ClipboardItem& item, QPoint viewportPos, bool fromKeyboard = false);
    void onPress(QMouseEvent* event);
    void requestPreview(const ClipboardItem& item);
    // Tells assistive tools which card the selection is on, once per move.
    void announceSelection();
    void forgetAccessibleCards();

    ClipboardItemModel* m_model;
    ImagePreviewCache* m_previews;
    ClipboardCardDelegate* m_delegate;
    QListView* m_view;
    OverlayEmptyState* m_empty;
    QStackedLayout* m_stack = nullptr;
    std::optional<QString> m_announcedId;
};

} // namespace quillet

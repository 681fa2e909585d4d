#pragma once

#include "models/ClipboardCategory.h"
#include "models/ClipboardItem.h"
#include "utils/ClipboardSearchSession.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QKeyEvent;
class QPropertyAnimation;
class QTimer;

namespace quillet {

class BoardRepository;
class CaptureControl;
class CategoryBar;
class ClipboardItemStrip;
class ClipboardPreview;
class ClipboardRepository;
class Clock;
class OverlayWindowService;

// The overlay screen: a translucent panel that slides up from the bottom of the window with the
// category bar (or the search field) above the strip of cards. Keeps the selected category and
// entry and turns the card and board gestures into repository, clipboard and window calls.
class ClipboardOverlay final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int slideOffset READ slideOffset WRITE setSlideOffset)
public:
    static constexpr int kPanelHeight = 264;
    static constexpr int kSlideMs = 280;
    using PasteItem = std::function<QCoro::Task<>(ClipboardItem)>;

    // `capture` none: no pause button.
    ClipboardOverlay(OverlayWindowService& windowService, ClipboardRepository& repository,
                     BoardRepository& boards, PasteItem pasteItem, const Clock& clock,
                     CaptureControl* capture, QWidget* parent = nullptr);
    ~ClipboardOverlay() override;

    int slideOffset() const { return m_slideOffset; }
    void setSlideOffset(int offset);

    const QString& selectedCategoryId() const { return m_selectedCategoryId; }
    const std::optional<QString>& selectedItemId() const { return m_selectedItemId; }
    // The entry drawn as selected: the clicked one when listed, else the first listed.
    std::optional<QString> shownSelection() const;
    CategoryBar* categoryBar() const { return m_bar; }
    ClipboardItemStrip* strip() const { return m_strip; }
    ClipboardPreview* preview() const { return m_preview; }

    void selectCategory(const QString& id);
    QCoro::Task<> onItemDoubleTap(ClipboardItem item, bool asPlainText = false);
    // Writes the entry back and hides, as a double-click does, without selecting it.
    // Puts the entry back; `asPlainText` leaves out its formatting.
    QCoro::Task<> putBack(ClipboardItem item, bool asPlainText = false);
    QCoro::Task<> onPinItem(ClipboardItem item);
    QCoro::Task<> onUnpinItem(ClipboardItem item);
    QCoro::Task<> onDeleteItem(ClipboardItem item);
    QCoro::Task<> onAddBoard();
    QCoro::Task<> onEditBoard(ClipboardCategory category);
    QCoro::Task<> onDeleteBoard(ClipboardCategory category);
    // Ctrl+P: pauses the capture until resumed, or resumes it.
    void togglePause();

Q_SIGNALS:
    // The strip shows a new list (after a change, a category switch or a search keystroke).
    void stripUpdated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncVisibilityAnimation(bool visible);
    void onSearchActiveChanged(bool active);
    void rebuildBar();
    void rebuildStrip();
    void invalidateEntries();
    void layoutPanel();
    // Keyboard: the strip's keys and the search field's; true when the key was used.
    bool handleStripKey(QKeyEvent& event);
    bool handleFieldKey(QKeyEvent& event);
    bool handlePutBackNumber(const QKeyEvent& event);
    // Shift+Enter: the selected entry goes back without its formatting.
    static bool isPlainTextPutBack(const QKeyEvent& event);
    int selectedRow() const;
    void moveSelectionTo(int row);
    // Back to the first card, as when the strip opens or shows another list.
    void selectFirst();
    void stepCategory(int step);
    void showCaptureState();
    void showPauseMenu(QPoint at);
    void putBackSelected(bool asPlainText = false);
    // A search answered in part is searched on a step at a time between events (up to
    // `candidates` more entries each), or at once where the whole answer is needed now.
    void searchFurther(size_t candidates);
    void searchOnLater();
    void completeSearch();

    OverlayWindowService& m_windowService;
    ClipboardRepository& m_repository;
    BoardRepository& m_boards;
    CaptureControl* m_capture;
    PasteItem m_pasteItem;
    QWidget* m_panel;
    CategoryBar* m_bar;
    ClipboardItemStrip* m_strip;
    ClipboardPreview* m_preview;
    QPropertyAnimation* m_slide;
    int m_slideOffset = kPanelHeight;
    QString m_selectedCategoryId = ClipboardCategory::historyId();
    std::optional<QString> m_selectedItemId;
    std::optional<ClipboardItemSelection> m_entries;
    ClipboardItemSelection m_shown;
    ClipboardSearchSession m_search;
    QTimer* m_searchOn;
    // The search has opened and its field has not had the focus yet (it takes it after the
    // next frame): keys meanwhile are typing.
    bool m_fieldFocusPending = false;
};

} // namespace quillet

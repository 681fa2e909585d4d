/*
 * Shows the bottom clipboard panel: the category bar above the card strip, drawn as a rounded
 * panel that slides in and out by animating slideOffset. It keeps three pieces of state: the
 * selected category's entries (m_entries), which are dropped whenever a repository changes; the
 * filtered list on show (m_shown, from m_search); and the selected entry's id. rebuildStrip
 * derives the shown list and the framed card from them and pushes both into the strip. A search is
 * answered in steps: the first cards at once, more from a zero-interval timer, and the rest at
 * once when a key needs rows further on. Keys reach it through event filters on the strip and the
 * search field. Putting back, pinning and board edits are coroutines that re-check a QPointer to
 * the overlay after each await.
 */
#include "ui/overlay/ClipboardOverlay.h"

#include "services/BoardRepository.h"
#include "services/CaptureControl.h"
#include "services/ClipboardRepository.h"
#include "services/OverlayWindowService.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/ClipboardPreview.h"
#include "ui/overlay/OverlayEmptyState.h"
#include "ui/platform/OverlayPalette.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/platform/QtKeyEvents.h"
#include "ui/widgets/AppShortcutHandler.h"
#include "ui/widgets/BoardDialogs.h"
#include "ui/widgets/CategoryBar.h"
#include "utils/TypeToSearch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

const QColor kPanel = QColor::fromRgba(OverlayPalette::kPanel);
constexpr int kPanelRadius = 16;

// A pause or resume nobody waits for: its failure (the preference not stored) is logged.
QCoro::Task<> logFailure(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << "The capture could not be paused or resumed:" << e.what();
    }
}

} // namespace

ClipboardOverlay::ClipboardOverlay(OverlayWindowService& windowService,
                                   ClipboardRepository& repository, BoardRepository& boards,
                                   PasteItem pasteItem, const Clock& clock, CaptureControl* capture,
                                   QWidget* parent)
    : QWidget(parent)
    , m_windowService(windowService)
    , m_repository(repository)
    , m_boards(boards)
    , m_capture(capture)
    , m_pasteItem(std::move(pasteItem))
    , m_panel(new QWidget(this))
    , m_bar(new CategoryBar(m_panel))
    , m_strip(new ClipboardItemStrip(clock, m_panel))
    , m_preview(new ClipboardPreview(*m_strip, windowService.isPreviewOpen(), this))
    , m_slide(new QPropertyAnimation(this, "slideOffset", this))
    , m_searchOn(new QTimer(this)) {
    setObjectName(QStringLiteral("clipboardOverlay"));
    setAccessibleName(tr("Clipboard"));
    // Only the panel is painted, so the rest of the overlay widget stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* barBox = new QVBoxLayout();
    barBox->setContentsMargins(12, 10, 12, 6);
    barBox->addWidget(m_bar);
    layout->addLayout(barBox);
    layout->addWidget(m_strip, 1);
    m_slide->setDuration(kSlideMs);
    m_searchOn->setSingleShot(true);
    // A zero-interval single shot runs the next search step after the pending events, such as
    // further keystrokes, have been handled.
    m_searchOn->setInterval(0);
    connect(m_searchOn, &QTimer::timeout, this,
            [this] { searchFurther(ClipboardSearchSession::kStepCandidates); });

    connect(m_bar, &CategoryBar::categorySelected, this, &ClipboardOverlay::selectCategory);
    connect(m_bar, &CategoryBar::addBoardRequested, this, [this] { onAddBoard(); });
    connect(m_bar, &CategoryBar::editBoardRequested, this,
            [this](const ClipboardCategory& c) { onEditBoard(c); });
    connect(m_bar, &CategoryBar::deleteBoardRequested, this,
            [this](const ClipboardCategory& c) { onDeleteBoard(c); });
    connect(m_bar, &CategoryBar::moreRequested, this, [this] { m_windowService.openSettings(); });
    connect(m_bar, &CategoryBar::pauseMenuRequested, this, &ClipboardOverlay::showPauseMenu);
    connect(m_bar, &CategoryBar::resumeRequested, this, &ClipboardOverlay::togglePause);
    if (m_capture)
        connect(m_capture, &CaptureControl::changed, this, &ClipboardOverlay::showCaptureState);
    showCaptureState();
    connect(m_bar, &CategoryBar::openSearchRequested, this,
            [this] { m_windowService.isSearchActive().setValue(true); });
    connect(m_bar, &CategoryBar::closeSearchRequested, this,
            [this] { m_windowService.closeSearch(); });
    // Each change to the query drops the selection, re-filters, and scrolls back to the first
    // card.
    connect(m_bar->searchField(), &QLineEdit::textChanged, this, [this] {
        m_selectedItemId.reset();
        rebuildStrip();
        m_strip->scrollToRow(0);
    });
    // Focus given to the overlay lands on the strip.
    setFocusProxy(m_strip);
    m_strip->setProperty(AppShortcutHandler::kTakesSpaceProperty, true);
    m_strip->installEventFilter(this);
    m_bar->searchField()->installEventFilter(this);

    // The stored id is shown only if it is among the shown entries. Otherwise shownSelection
    // frames the first card.
    connect(m_strip, &ClipboardItemStrip::itemSelected, this, [this](const ClipboardItem& item) {
        // Only the frame moves: the list and its filtering stay as they are.
        m_selectedItemId = item.id();
        m_strip->model()->setSelectedId(shownSelection());
    });
    connect(m_strip, &ClipboardItemStrip::itemDoubleClicked, this,
            [this](const ClipboardItem& item) { onItemDoubleTap(item); });
    connect(m_strip, &ClipboardItemStrip::previewRequested, this,
            [this] { m_windowService.isPreviewOpen().setValue(true); });
    connect(m_strip, &ClipboardItemStrip::plainTextRequested, this,
            [this](const ClipboardItem& item) { onItemDoubleTap(item, true); });
    connect(m_strip, &ClipboardItemStrip::pinRequested, this,
            [this](const ClipboardItem& item) { onPinItem(item); });
    connect(m_strip, &ClipboardItemStrip::unpinRequested, this,
            [this](const ClipboardItem& item) { onUnpinItem(item); });
    connect(m_strip, &ClipboardItemStrip::deleteRequested, this,
            [this](const ClipboardItem& item) { onDeleteItem(item); });

    connect(&m_repository, &ClipboardRepository::changed, this, [this] {
        // Dropping the cached entries makes the next rebuild load them again from the repository.
        invalidateEntries();
        rebuildStrip();
    });
    connect(&m_boards, &BoardRepository::changed, this, [this] {
        // A board change can alter both the category list and the entries of the selected board,
        // so the bar and the strip are both rebuilt.
        invalidateEntries();
        rebuildBar();
        rebuildStrip();
    });
    connect(&m_windowService.isVisible(), &ObservableFlag::changed, this,
            &ClipboardOverlay::syncVisibilityAnimation);
    connect(&m_windowService.isSearchActive(), &ObservableFlag::changed, this,
            &ClipboardOverlay::onSearchActiveChanged);

    // Re-created while the overlay shows (after the settings closed): no slide-in.
    m_slideOffset = m_windowService.isVisible().value() ? 0 : kPanelHeight;
    m_bar->setSearchActive(m_windowService.isSearchActive().value());
    rebuildBar();
    rebuildStrip();
    QPointer<ClipboardOverlay> self(this);
    // Repositioning is deferred until construction has finished, and is done only once the window
    // service is ready.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_windowService.isInitialized())
            self->m_windowService.repositionOverlay();
    });
}

ClipboardOverlay::~ClipboardOverlay() {
    // The preview and search flags live in the window service, so they are turned off here rather
    // than left set for an overlay that no longer exists.
    m_windowService.isPreviewOpen().setValue(false);
    m_windowService.isSearchActive().setValue(false);
}

void ClipboardOverlay::setSlideOffset(int offset) {
    m_slideOffset = offset;
    layoutPanel();
    update();
}

void ClipboardOverlay::layoutPanel() {
    // An offset of 0 puts the panel flush with the bottom edge. An offset of kPanelHeight puts its
    // top at height(), fully out of sight.
    m_panel->setGeometry(0, height() - kPanelHeight + m_slideOffset, width(), kPanelHeight);
}

void ClipboardOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanel();
}

void ClipboardOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(0, height() - kPanelHeight + m_slideOffset, width(), kPanelHeight);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // The rounded rectangle joined with a plain rectangle from the radius downwards, under the
    // winding fill, rounds only the top corners. simplified() merges the two into one outline.
    path.addRoundedRect(panel, kPanelRadius, kPanelRadius);
    path.addRect(panel.adjusted(0, kPanelRadius, 0, 0));
    p.fillPath(path.simplified(), kPanel);
}

void ClipboardOverlay::syncVisibilityAnimation(bool visible) {
    if (visible) {
        // Each showing starts at the first card. The strip takes the focus unless the search field
        // is open.
        selectFirst();
        if (!m_windowService.isSearchActive().value())
            m_strip->setFocus(Qt::ActiveWindowFocusReason);
    }
    m_slide->stop();
    // The slide starts from the current offset, so reversing a slide part-way continues from where
    // it is.
    m_slide->setStartValue(m_slideOffset);
    m_slide->setEndValue(visible ? 0 : kPanelHeight);
    m_slide->setEasingCurve(visible ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    m_slide->start();
}

void ClipboardOverlay::onSearchActiveChanged(bool active) {
    m_bar->setSearchActive(active);
    PlatformSearchField* field = m_bar->searchField();
    // Set while the field is about to take the focus, and cleared by its FocusIn in eventFilter.
    // Until then a Space typed into the strip counts as typing.
    m_fieldFocusPending = active;
    if (!active) {
        const bool hadFocus = field->hasFocus();
        // Clearing the text also fires textChanged, which rebuilds the strip.
        field->clear();
        field->clearFocus();
        m_selectedItemId.reset();
        rebuildStrip();
        // The focus returns to the strip only if the field had it, so focus held elsewhere is left
        // alone.
        if (hadFocus)
            m_strip->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_selectedItemId.reset();
    // A character typed before the search opened becomes the field's text, with the cursor after
    // it.
    if (const auto seed = m_windowService.takeSearchSeedCharacter()) {
        field->setText(*seed);
        field->setCursorPosition(static_cast<int>(field->text().size()));
    }
    rebuildStrip();
    QPointer<ClipboardOverlay> self(this);
    // The focus is given to the field on the next event-loop pass, and only if the search is still
    // open by then.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_windowService.isSearchActive().value())
            self->m_bar->searchField()->setFocus();
    });
}

void ClipboardOverlay::rebuildBar() {
    m_bar->setCategories(m_boards.categories(), m_selectedCategoryId);
}

void ClipboardOverlay::invalidateEntries() {
    m_entries.reset();
}

std::optional<QString> ClipboardOverlay::shownSelection() const {
    // With shown entries, this gives the stored id if it is among them and the first entry's id
    // otherwise. For example, a search that filters the selected entry out frames the first card,
    // but keeps the id so it is framed again if it reappears.
    if (m_shown.isEmpty())
        return std::nullopt;
    if (m_selectedItemId) {
        for (qsizetype row = 0; row < m_shown.size(); ++row) {
            if (m_shown.at(row).id() == *m_selectedItemId)
                return m_selectedItemId;
        }
    }
    return m_shown.first().id();
}

void ClipboardOverlay::rebuildStrip() {
    // The entries are loaded only when there are none cached, that is, after a category or
    // repository change.
    if (!m_entries)
        m_entries = m_repository.itemsForCategory(m_selectedCategoryId);
    const bool searchActive = m_windowService.isSearchActive().value();
    const QString query = m_bar->searchField()->text();
    // The first cards at once; the rest of a long history's answer between the next events.
    m_shown = m_search.filter(*m_entries, searchActive, query, ClipboardSearchSession::kFirstCards);
    // If the selected entry is not among the first cards of an unfinished search, the search is
    // finished at once, so the frame does not jump to the first card when the entry would match
    // further on.
    if (!m_search.isComplete() && m_selectedItemId && shownSelection() != m_selectedItemId)
        m_shown = m_search.finish(); // the selected entry may match further on
    const bool isHistory = m_selectedCategoryId == ClipboardCategory::historyId();
    const bool isSearching = searchActive && !query.trimmed().isEmpty();
    m_strip->emptyState()->setStorageProblem(m_repository.storageProblem());
    // An unloaded repository means an empty list is not yet known to be empty. An unfinished
    // search keeps the empty state hidden while more matches may come.
    m_strip->setContent(m_shown, isHistory, isSearching, shownSelection(), !m_repository.isLoaded(),
                        !m_search.isComplete());
    searchOnLater();
    Q_EMIT stripUpdated();
}

void ClipboardOverlay::searchFurther(size_t candidates) {
    if (m_search.isComplete())
        return;
    // Each step returns the whole list found so far. The strip adds only the rows past those it
    // already shows.
    m_shown = m_search.searchOn(candidates);
    m_strip->extendContent(m_shown, !m_search.isComplete());
    searchOnLater();
}

void ClipboardOverlay::searchOnLater() {
    if (m_search.isComplete())
        m_searchOn->stop();
    else
        m_searchOn->start();
}

void ClipboardOverlay::completeSearch() {
    // The largest candidate count runs whatever remains of the search in one call.
    searchFurther(std::numeric_limits<size_t>::max());
}

void ClipboardOverlay::selectCategory(const QString& id) {
    // The category's entries are dropped and reloaded by selectFirst's rebuild, and the bar's
    // highlight follows the new id.
    m_selectedCategoryId = id;
    invalidateEntries();
    rebuildBar();
    selectFirst();
}

QCoro::Task<> ClipboardOverlay::onItemDoubleTap(ClipboardItem item, bool asPlainText) {
    // The entry is selected and the strip rebuilt before the put back starts, so the frame is on
    // the card being pasted.
    m_selectedItemId = item.id();
    rebuildStrip();
    co_await putBack(std::move(item), asPlainText);
}

QCoro::Task<> ClipboardOverlay::putBack(ClipboardItem item, bool asPlainText) {
    OverlayWindowService& windows = m_windowService;
    if (asPlainText)
        item = item.copyWith({.clearHtml = true, .clearFiles = true});
    auto paste = m_pasteItem(std::move(item));
    co_await paste;
    // The window service outlives the screen; the overlay hides even if the screen went away.
    co_await windows.hide();
}

bool ClipboardOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The field now has the focus, so keys in the strip are no longer treated as typing on its way
    // there.
    if (event->type() == QEvent::FocusIn && watched == m_bar->searchField())
        m_fieldFocusPending = false;
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto& key = static_cast<QKeyEvent&>(*event);
    if (watched == m_strip)
        return handleStripKey(key);
    if (watched == m_bar->searchField())
        return handleFieldKey(key);
    return QWidget::eventFilter(watched, event);
}

bool ClipboardOverlay::isPlainTextPutBack(const QKeyEvent& event) {
    // The keypad modifier is masked so that Shift with the keypad's Enter also counts.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::ShiftModifier &&
           (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

bool ClipboardOverlay::handlePutBackNumber(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::ControlModifier || event.key() < Qt::Key_1 || event.key() > Qt::Key_9)
        return false;
    // Ctrl+1 to Ctrl+9 give rows 0 to 8, so Ctrl+3 puts back the third card.
    const int row = event.key() - Qt::Key_1;
    // A row past the shown cards finishes the search first. The key is consumed even if there is
    // still no such row.
    if (row >= m_shown.size())
        completeSearch();
    if (row < m_shown.size())
        putBack(m_shown.at(row));
    return true;
}

bool ClipboardOverlay::handleStripKey(QKeyEvent& event) {
    if (handlePutBackNumber(event))
        return true;
    if (event.key() == Qt::Key_P &&
        (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && m_capture) {
        togglePause();
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool searchActive = m_windowService.isSearchActive().value();
    PlatformSearchField* field = m_bar->searchField();
    // Space previews the selected card, or closes its preview. Keys typed while the search
    // field is still on its way to the focus are typing, Space among them.
    if (event.key() == Qt::Key_Space && modifiers == Qt::NoModifier && !m_fieldFocusPending) {
        ObservableFlag& preview = m_windowService.isPreviewOpen();
        if (selectedRow() >= 0) {
            preview.setValue(!preview.value());
            return true;
        }
        if (!searchActive) {
            m_windowService.beginTypeToSearch(QStringLiteral(" "));
            return true;
        }
    }
    // The open preview gets scroll keys before the strip's own navigation does.
    if (m_preview->handleScrollKey(event))
        return true;
    // With the search open, typing in the strip goes on typing into the field, at its end.
    if (searchActive && (event.key() == Qt::Key_Backspace ||
                         typeToSearchCharacter(appKeyEventFrom(event), heldModifiersFrom(event)))) {
        field->setFocus(Qt::OtherFocusReason);
        field->end(false);
        QCoreApplication::sendEvent(field, &event);
        return true;
    }
    if ((event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        // With no selected card the row is -1, which openMenuAt ignores.
        m_strip->openMenuAt(selectedRow());
        return true;
    }
    if (isPlainTextPutBack(event)) {
        putBackSelected(true);
        return true;
    }
    // Any other key that carries modifiers is left to other handlers.
    if (modifiers != Qt::NoModifier)
        return false;
    const int row = selectedRow();
    const int page = m_strip->cardsPerPage();
    switch (event.key()) {
    case Qt::Key_Left:
        // moveSelectionTo clamps the row, so Left on the first card and Home both stay at row 0.
        moveSelectionTo(row - 1);
        return true;
    case Qt::Key_Right:
        moveSelectionTo(row + 1);
        return true;
    case Qt::Key_Home:
        moveSelectionTo(0);
        return true;
    case Qt::Key_End:
        // The search is finished first, so the last row really is the last match.
        completeSearch();
        moveSelectionTo(static_cast<int>(m_shown.size()) - 1);
        return true;
    case Qt::Key_PageUp:
        moveSelectionTo(row - page);
        return true;
    case Qt::Key_PageDown:
        // With row 2 and three cards per page, PageDown selects row 5, clamped to the last card.
        moveSelectionTo(row + page);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        putBackSelected();
        return true;
    case Qt::Key_Up:
        // Up goes to the open search field, or to the previous category. Down steps to the next
        // category only without a search. Both keys are consumed either way.
        if (searchActive)
            field->setFocus(Qt::OtherFocusReason);
        else
            stepCategory(-1);
        return true;
    case Qt::Key_Down:
        if (!searchActive)
            stepCategory(1);
        return true;
    default:
        return false;
    }
}

bool ClipboardOverlay::handleFieldKey(QKeyEvent& event) {
    if (handlePutBackNumber(event))
        return true;
    if (event.key() == Qt::Key_P &&
        (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && m_capture) {
        togglePause();
        return true;
    }
    if (isPlainTextPutBack(event)) {
        putBackSelected(true);
        return true;
    }
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        putBackSelected();
        return true;
    case Qt::Key_Down:
        // Down leaves the field for the strip, where the selection frame is the focus ring.
        m_strip->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

int ClipboardOverlay::selectedRow() const {
    // The frame's row: the index of shownSelection in the shown list, or -1 when nothing is shown.
    const std::optional<QString> id = shownSelection();
    if (!id)
        return -1;
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        if (m_shown.at(row).id() == *id)
            return static_cast<int>(row);
    }
    return -1;
}

void ClipboardOverlay::moveSelectionTo(int row) {
    // A target past the shown cards finishes the search, so Right or PageDown can reach matches
    // beyond the first batch.
    if (row >= m_shown.size())
        completeSearch();
    if (m_shown.isEmpty())
        return;
    // Out-of-range targets are pulled to the ends. For example, -1 becomes 0.
    row = std::clamp(row, 0, static_cast<int>(m_shown.size()) - 1);
    m_selectedItemId = m_shown.at(row).id();
    // The clamped row is among the shown entries, so its id is framed directly.
    m_strip->model()->setSelectedId(m_selectedItemId);
    m_strip->scrollToRow(row);
}

void ClipboardOverlay::selectFirst() {
    m_selectedItemId.reset();
    rebuildStrip();
    m_strip->scrollToRow(0);
}

void ClipboardOverlay::stepCategory(int step) {
    const QList<ClipboardCategory> categories = m_boards.categories();
    qsizetype at = 0;
    while (at < categories.size() && categories.at(at).id != m_selectedCategoryId)
        ++at;
    const qsizetype next = at + step;
    // Nothing happens when the current category is not in the list or the step would go past
    // either end. There is no wrap-around.
    if (at == categories.size() || next < 0 || next >= categories.size())
        return;
    selectCategory(categories.at(next).id);
}

void ClipboardOverlay::showCaptureState() {
    // The pause button appears only when there is a capture control to act on.
    m_bar->pauseButton()->setVisible(m_capture != nullptr);
    if (m_capture)
        m_bar->setCapturePaused(m_capture->isPaused(), m_capture->localizedPauseEndText());
}

void ClipboardOverlay::togglePause() {
    if (!m_capture)
        return;
    // A paused capture resumes; a running one pauses until it is resumed. The task is not awaited,
    // and its failure is only logged.
    logFailure(m_capture->isPaused() ? m_capture->resume() : m_capture->pauseUntilResumed());
}

void ClipboardOverlay::showPauseMenu(QPoint at) {
    if (!m_capture)
        return;
    QList<PlatformContextMenuItem> rows;
    for (const CaptureControl::PauseLength length : CaptureControl::kPauseLengths) {
        CaptureControl* capture = m_capture;
        // Each row captures the control and its own length, not the overlay.
        rows.append({CaptureControl::pauseLabel(length),
                     [capture, length] { logFailure(capture->pause(length)); }, false,
                     IconKind::Pause});
    }
    showPlatformContextMenu(this, std::move(rows), at);
}

void ClipboardOverlay::putBackSelected(bool asPlainText) {
    const int row = selectedRow();
    // Does nothing when no card is shown.
    if (row >= 0)
        onItemDoubleTap(m_shown.at(row), asPlainText);
}

QCoro::Task<> ClipboardOverlay::onPinItem(ClipboardItem item) {
    QPointer<ClipboardOverlay> self(this);
    // With no boards at all, the add-board dialog comes first. The pin is dropped if the overlay
    // is gone or the dialog created no board.
    if (m_boards.boards().isEmpty()) {
        co_await onAddBoard();
        if (!self || m_boards.boards().isEmpty())
            co_return;
    }
    std::optional<QString> boardId;
    // From history the user picks a board, and cancelling the picker leaves the id empty so
    // nothing is pinned. Inside a board the entry is pinned to that board.
    if (m_selectedCategoryId == ClipboardCategory::historyId()) {
        auto picker = showPinBoardPicker(window(), m_boards.boards());
        boardId = co_await picker;
    } else {
        boardId = m_selectedCategoryId;
    }
    if (!self || !boardId)
        co_return;
    auto pin = m_repository.pinItem(item.id(), *boardId);
    co_await pin;
}

QCoro::Task<> ClipboardOverlay::onUnpinItem(ClipboardItem item) {
    auto unpin = m_repository.unpinItem(item.id());
    co_await unpin;
}

QCoro::Task<> ClipboardOverlay::onDeleteItem(ClipboardItem item) {
    QPointer<ClipboardOverlay> self(this);
    const QString id = item.id();
    auto remove = m_repository.removeItem(id);
    co_await remove;
    // When the deleted entry was the selected one, the frame moves to the first shown card.
    if (self && m_selectedItemId == id) {
        m_selectedItemId.reset();
        rebuildStrip();
    }
}

QCoro::Task<> ClipboardOverlay::onAddBoard() {
    QPointer<ClipboardOverlay> self(this);
    auto dialog = showBoardDialog(window());
    const std::optional<BoardChoice> choice = co_await dialog;
    if (!self || !choice)
        co_return;
    auto create = m_boards.createBoard(choice->label, choice->color);
    const ClipboardBoard board = co_await create;
    // The new board becomes the shown category.
    if (self)
        selectCategory(board.id());
}

QCoro::Task<> ClipboardOverlay::onEditBoard(ClipboardCategory category) {
    QPointer<ClipboardOverlay> self(this);
    const std::optional<ClipboardBoard> board = m_boards.boardById(category.id);
    // A board that no longer exists is not edited.
    if (!board)
        co_return;
    auto dialog = showBoardDialog(window(), tr("Edit Board"), tr("Save"), board);
    const std::optional<BoardChoice> choice = co_await dialog;
    if (!self || !choice)
        co_return;
    auto update = m_boards.updateBoard(board->id(), choice->label, choice->color);
    co_await update;
}

QCoro::Task<> ClipboardOverlay::onDeleteBoard(ClipboardCategory category) {
    QPointer<ClipboardOverlay> self(this);
    auto confirm = confirmDeleteBoard(window(), category.label);
    const bool confirmed = co_await confirm;
    if (!self || !confirmed)
        co_return;
    // The deletion the user confirmed completes even if the overlay goes meanwhile; the
    // repositories outlive it, the overlay's own members may not.
    BoardRepository& boards = m_boards;
    // The board's entries are unpinned before the board itself is deleted.
    auto unpin = m_repository.unpinAllForBoard(category.id);
    co_await unpin;
    auto remove = boards.deleteBoard(category.id);
    co_await remove;
    // If the deleted board was on show, the panel falls back to the history.
    if (self && m_selectedCategoryId == category.id)
        selectCategory(ClipboardCategory::historyId());
}

} // namespace quillet

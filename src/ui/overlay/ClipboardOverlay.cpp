#include "ui/overlay/ClipboardOverlay.h"

#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/OverlayWindowService.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/widgets/BoardDialogs.h"
#include "ui/widgets/CategoryBar.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

namespace {

const QColor kPanel(0x1A, 0x1F, 0x2E, 0xCC);
constexpr int kPanelRadius = 16;

} // namespace

ClipboardOverlay::ClipboardOverlay(OverlayWindowService& windowService,
                                   ClipboardRepository& repository, BoardRepository& boards,
                                   PasteItem pasteItem, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_windowService(windowService)
    , m_repository(repository)
    , m_boards(boards)
    , m_pasteItem(std::move(pasteItem))
    , m_panel(new QWidget(this))
    , m_bar(new CategoryBar(m_panel))
    , m_strip(new ClipboardItemStrip(clock, m_panel))
    , m_slide(new QPropertyAnimation(this, "slideOffset", this)) {
    setObjectName(QStringLiteral("clipboardOverlay"));
    setAccessibleName(QStringLiteral("Clipboard"));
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

    connect(m_bar, &CategoryBar::categorySelected, this, &ClipboardOverlay::selectCategory);
    connect(m_bar, &CategoryBar::addBoardRequested, this, [this] { onAddBoard(); });
    connect(m_bar, &CategoryBar::editBoardRequested, this,
            [this](const ClipboardCategory& c) { onEditBoard(c); });
    connect(m_bar, &CategoryBar::deleteBoardRequested, this,
            [this](const ClipboardCategory& c) { onDeleteBoard(c); });
    connect(m_bar, &CategoryBar::moreRequested, this, [this] { m_windowService.openSettings(); });
    connect(m_bar, &CategoryBar::openSearchRequested, this,
            [this] { m_windowService.isSearchActive().setValue(true); });
    connect(m_bar, &CategoryBar::closeSearchRequested, this,
            [this] { m_windowService.closeSearch(); });
    connect(m_bar->searchField(), &QLineEdit::textChanged, this, &ClipboardOverlay::rebuildStrip);

    connect(m_strip, &ClipboardItemStrip::itemSelected, this, [this](const ClipboardItem& item) {
        // Only the frame moves: the list and its filtering stay as they are.
        m_selectedItemId = item.id();
        m_strip->model()->setSelectedId(shownSelection());
    });
    connect(m_strip, &ClipboardItemStrip::itemDoubleClicked, this,
            [this](const ClipboardItem& item) { onItemDoubleTap(item); });
    connect(m_strip, &ClipboardItemStrip::pinRequested, this,
            [this](const ClipboardItem& item) { onPinItem(item); });
    connect(m_strip, &ClipboardItemStrip::unpinRequested, this,
            [this](const ClipboardItem& item) { onUnpinItem(item); });
    connect(m_strip, &ClipboardItemStrip::deleteRequested, this,
            [this](const ClipboardItem& item) { onDeleteItem(item); });

    connect(&m_repository, &ClipboardRepository::changed, this, [this] {
        invalidateEntries();
        rebuildStrip();
    });
    connect(&m_boards, &BoardRepository::changed, this, [this] {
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
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_windowService.isInitialized())
            self->m_windowService.repositionOverlay();
    });
}

ClipboardOverlay::~ClipboardOverlay() {
    m_windowService.isSearchActive().setValue(false);
}

void ClipboardOverlay::setSlideOffset(int offset) {
    m_slideOffset = offset;
    layoutPanel();
    update();
}

void ClipboardOverlay::layoutPanel() {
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
    path.addRoundedRect(panel, kPanelRadius, kPanelRadius);
    path.addRect(panel.adjusted(0, kPanelRadius, 0, 0));
    p.fillPath(path.simplified(), kPanel);
}

void ClipboardOverlay::syncVisibilityAnimation(bool visible) {
    m_slide->stop();
    m_slide->setStartValue(m_slideOffset);
    m_slide->setEndValue(visible ? 0 : kPanelHeight);
    m_slide->setEasingCurve(visible ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    m_slide->start();
}

void ClipboardOverlay::onSearchActiveChanged(bool active) {
    m_bar->setSearchActive(active);
    PlatformSearchField* field = m_bar->searchField();
    if (!active) {
        field->clear();
        field->clearFocus();
        rebuildStrip();
        return;
    }
    if (const auto seed = m_windowService.takeSearchSeedCharacter()) {
        field->setText(*seed);
        field->setCursorPosition(static_cast<int>(field->text().size()));
    }
    rebuildStrip();
    QPointer<ClipboardOverlay> self(this);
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
    if (!m_entries)
        m_entries = m_repository.itemsForCategory(m_selectedCategoryId);
    const bool searchActive = m_windowService.isSearchActive().value();
    const QString query = m_bar->searchField()->text();
    m_shown = m_search.filter(*m_entries, searchActive, query);
    const bool isHistory = m_selectedCategoryId == ClipboardCategory::historyId();
    const bool isSearching = searchActive && !query.trimmed().isEmpty();
    m_strip->setContent(m_shown, isHistory, isSearching, shownSelection(),
                        !m_repository.isLoaded());
    Q_EMIT stripUpdated();
}

void ClipboardOverlay::selectCategory(const QString& id) {
    m_selectedCategoryId = id;
    invalidateEntries();
    rebuildBar();
    rebuildStrip();
}

QCoro::Task<> ClipboardOverlay::onItemDoubleTap(ClipboardItem item) {
    QPointer<ClipboardOverlay> self(this);
    m_selectedItemId = item.id();
    rebuildStrip();
    OverlayWindowService& windows = m_windowService;
    auto paste = m_pasteItem(std::move(item));
    co_await paste;
    // The window service outlives the screen; the overlay hides even if the screen went away.
    Q_UNUSED(self);
    co_await windows.hide();
}

QCoro::Task<> ClipboardOverlay::onPinItem(ClipboardItem item) {
    QPointer<ClipboardOverlay> self(this);
    if (m_boards.boards().isEmpty()) {
        co_await onAddBoard();
        if (!self || m_boards.boards().isEmpty())
            co_return;
    }
    std::optional<QString> boardId;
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
    if (self)
        selectCategory(board.id());
}

QCoro::Task<> ClipboardOverlay::onEditBoard(ClipboardCategory category) {
    QPointer<ClipboardOverlay> self(this);
    const std::optional<ClipboardBoard> board = m_boards.boardById(category.id);
    if (!board)
        co_return;
    auto dialog =
        showBoardDialog(window(), QStringLiteral("Edit Board"), QStringLiteral("Save"), board);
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
    auto unpin = m_repository.unpinAllForBoard(category.id);
    co_await unpin;
    auto remove = boards.deleteBoard(category.id);
    co_await remove;
    if (self && m_selectedCategoryId == category.id)
        selectCategory(ClipboardCategory::historyId());
}

} // namespace quillet

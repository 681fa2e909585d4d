/*
 * Builds the overlay's top row in one horizontal layout and turns its clicks and keys into signals
 * for the owner to act on. The constructor makes the icon buttons through iconButton, places the
 * chips' row and the add button inside a scroll area, and ends with setSearchActive(false) so the
 * chip view shows first. setCategories rebuilds the chips only when the category list itself
 * differs. setSearchActive swaps the chip area for the search field, and setCapturePaused restyles
 * the pause button, whose click handler reads m_paused to pick between resuming and asking for the
 * pause menu. One event filter serves both the chip viewport (wheel) and the icon buttons (Return
 * and Enter).
 */
#include "ui/widgets/CategoryBar.h"

#include "ui/platform/Icons.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/widgets/CategoryChip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace quillet {

namespace {

// Look shared by every icon button; setCapturePaused puts it back on the pause button when capture
// resumes.
const QString kButtonStyle =
    QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 8px; }"
                   "QToolButton:hover { background: rgba(255, 255, 255, 20); }"
                   "QToolButton:focus { border: 1px solid #3B82F6; }");
// The pause button's look while paused: a rounded pill with padding for the caption beside the
// icon.
const QString kPausedStyle = QStringLiteral(
    "QToolButton { background: rgba(245, 158, 11, 46); color: #FBBF24; border: none;"
    " border-radius: 14px; padding: 0 12px 0 8px; font-size: 12px; font-weight: 600; }"
    "QToolButton:hover { background: rgba(245, 158, 11, 72); }"
    "QToolButton:focus { border: 1px solid #FBBF24; }");
// Colour of the play icon while paused, the same value as the text colour in kPausedStyle.
const QColor kPausedColor(0xFB, 0xBF, 0x24);

} // namespace

CategoryBar::CategoryBar(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("categoryBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The icon kind goes through int because iconButton takes an int; 140 is the alpha of the
    // white icon.
    m_searchButton = iconButton(static_cast<int>(IconKind::Search), 18, 140, tr("Search"));
    connect(m_searchButton, &QToolButton::clicked, this, &CategoryBar::openSearchRequested);
    layout->addWidget(m_searchButton);
    layout->addSpacing(4);

    m_chipArea = new QScrollArea(this);
    m_chipArea->setObjectName(QStringLiteral("chipArea"));
    m_chipArea->setFrameShape(QFrame::NoFrame);
    m_chipArea->setAccessibleName(tr("Categories"));
    // Both scroll bars stay hidden; the chips move sideways only through the wheel handling in
    // eventFilter.
    m_chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget lets the chip row fill the viewport, so the stretch added after the add
    // button keeps the chips packed to the left when they all fit.
    m_chipArea->setWidgetResizable(true);
    m_chipArea->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Fixed at 32 px, room for the chips' 28 px height.
    m_chipArea->setFixedHeight(32);
    m_chipRow = new QWidget(m_chipArea);
    m_chipLayout = new QHBoxLayout(m_chipRow);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(6);
    m_addButton = iconButton(static_cast<int>(IconKind::Plus), 18, 115, tr("Add board"));
    m_addButton->setFixedSize(28, 28);
    connect(m_addButton, &QToolButton::clicked, this, &CategoryBar::addBoardRequested);
    m_chipLayout->addWidget(m_addButton);
    // The add button and this stretch stay at the end: setCategories inserts chips from index 0,
    // always before them.
    m_chipLayout->addStretch();
    m_chipArea->setWidget(m_chipRow);
    // An ordinary mouse wheel turns vertically; the chips scroll sideways.
    m_chipArea->viewport()->installEventFilter(this);
    // Stretch factor 1 lets the chip area take the spare width; the search field has the same
    // factor, and only one of the two is visible at a time.
    layout->addWidget(m_chipArea, 1);

    m_searchField = new PlatformSearchField(this);
    layout->addWidget(m_searchField, 1);
    m_closeButton = iconButton(static_cast<int>(IconKind::Close), 18, 140, tr("Close search"));
    connect(m_closeButton, &QToolButton::clicked, this, &CategoryBar::closeSearchRequested);
    layout->addWidget(m_closeButton);

    m_pauseButton = iconButton(static_cast<int>(IconKind::Pause), 18, 140, tr("Pause capture"));
    // While paused a click resumes; otherwise the pause menu is asked for 4 px below the button's
    // bottom-left corner, in the window's coordinates.
    connect(m_pauseButton, &QToolButton::clicked, this, [this] {
        if (m_paused)
            Q_EMIT resumeRequested();
        else
            Q_EMIT pauseMenuRequested(
                m_pauseButton->mapTo(window(), QPoint(0, m_pauseButton->height() + 4)));
    });
    layout->addWidget(m_pauseButton);
    layout->addSpacing(2);

    m_moreButton = iconButton(static_cast<int>(IconKind::More), 20, 140, tr("More"));
    connect(m_moreButton, &QToolButton::clicked, this, &CategoryBar::moreRequested);
    layout->addWidget(m_moreButton);
    // Each icon button goes through eventFilter, which makes Return and Enter press it.
    for (QToolButton* button :
         {m_searchButton, m_addButton, m_closeButton, m_pauseButton, m_moreButton})
        button->installEventFilter(this);
    // Starts in the chip view: hides the search field and its close button.
    setSearchActive(false);
}

// The one name serves as object name, accessible name and tooltip; `alpha` sets the opacity of the
// white icon.
QToolButton* CategoryBar::iconButton(int kind, int size, int alpha, const QString& name) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setIcon(Icons::icon(static_cast<IconKind>(kind), size, QColor(255, 255, 255, alpha)));
    button->setIconSize(QSize(size, size));
    // A 32 × 32 minimum click area; the add button overrides it with a fixed 28 × 28.
    button->setMinimumSize(32, 32);
    // Tab reaches it (a click leaves the keyboard where it was); Enter presses it.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(kButtonStyle);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void CategoryBar::setCategories(const QList<ClipboardCategory>& categories,
                                const QString& selectedId) {
    // The two-range std::equal is false when the lengths differ, so any added or removed category
    // rebuilds the chips; equal lengths compare each chip's category with == in order. Example:
    // three categories against three matching chips, with only selectedId new, takes the early
    // branch.
    const bool same = std::equal(
        categories.begin(), categories.end(), m_chips.begin(), m_chips.end(),
        [](const ClipboardCategory& c, CategoryChip* chip) { return chip->category() == c; });
    if (same) {
        // Only the selection moved: keep the chips (and a press that is still going on).
        for (CategoryChip* chip : std::as_const(m_chips))
            chip->setSelected(chip->category().id == selectedId);
        return;
    }
    // deleteLater defers deletion to the event loop, so a chip is not destroyed inside a call that
    // started from one of its own signals.
    for (CategoryChip* chip : std::as_const(m_chips))
        chip->deleteLater();
    m_chips.clear();
    // Positions start at 0, so the chips take the category order ahead of the add button and the
    // stretch.
    int at = 0;
    for (const ClipboardCategory& category : categories) {
        auto* chip = new CategoryChip(category, category.id == selectedId, m_chipRow);
        connect(chip, &CategoryChip::clicked, this, &CategoryBar::categorySelected);
        // The chip is the sender, so this connection ends when the chip is destroyed and the
        // captured pointer is never used after that.
        connect(chip, &CategoryChip::menuRequested, this, [this, chip] { showBoardMenu(chip); });
        m_chipLayout->insertWidget(at++, chip);
        m_chips.append(chip);
    }
    // Tab goes through the bar as it reads: search, the chips, add board, then the others.
    QWidget* previous = m_searchButton;
    // std::exchange links the previous widget to this chip and then makes the chip the previous
    // one. Example: chips A and B give search → A, A → B, and then B → add.
    for (CategoryChip* chip : std::as_const(m_chips))
        QWidget::setTabOrder(std::exchange(previous, chip), chip);
    QWidget::setTabOrder(previous, m_addButton);
}

// Only visibility changes; the pause and More buttons show in both modes.
void CategoryBar::setSearchActive(bool active) {
    m_searchActive = active;
    m_searchButton->setVisible(!active);
    m_chipArea->setVisible(!active);
    m_searchField->setVisible(active);
    m_closeButton->setVisible(active);
}

void CategoryBar::setCapturePaused(bool paused, const QString& until) {
    m_paused = paused;
    if (paused) {
        m_pauseButton->setIcon(Icons::icon(IconKind::Play, 16, kPausedColor));
        m_pauseButton->setIconSize(QSize(16, 16));
        // `until` is inserted as given: "until 14:30" gives "Paused until 14:30".
        m_pauseButton->setText(tr("Paused %1").arg(until));
        m_pauseButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_pauseButton->setStyleSheet(kPausedStyle);
        m_pauseButton->setFixedHeight(28);
        m_pauseButton->setToolTip(tr("Capture is paused %1: click to resume (Ctrl+P)").arg(until));
        m_pauseButton->setAccessibleName(tr("Resume capture"));
    } else {
        // Undoes every paused setting; the fixed height set both minimum and maximum, so both are
        // restored below.
        m_pauseButton->setIcon(Icons::icon(IconKind::Pause, 18, QColor(255, 255, 255, 140)));
        m_pauseButton->setIconSize(QSize(18, 18));
        m_pauseButton->setText({});
        m_pauseButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_pauseButton->setStyleSheet(kButtonStyle);
        m_pauseButton->setMinimumHeight(32);
        m_pauseButton->setMaximumHeight(QWIDGETSIZE_MAX);
        m_pauseButton->setToolTip(tr("Pause capture (Ctrl+P)"));
        m_pauseButton->setAccessibleName(tr("Pause capture"));
    }
}

void CategoryBar::showBoardMenu(CategoryChip* chip) {
    // The category is copied here and captured by value, so the menu actions do not depend on the
    // chip still existing when a row is chosen.
    const ClipboardCategory category = chip->category();
    QList<PlatformContextMenuItem> rows;
    rows.append({tr("Edit board"), [this, category] { Q_EMIT editBoardRequested(category); }, false,
                 IconKind::Pencil});
    rows.append({tr("Delete board"), [this, category] { Q_EMIT deleteBoardRequested(category); },
                 true, IconKind::Trash});
    // The menu opens 4 px below the chip's bottom-left corner, in the window's coordinates.
    const QPoint at = chip->mapTo(window(), QPoint(0, chip->height() + 4));
    // Asked for from the keyboard, the menu takes it at its first row.
    showPlatformContextMenu(this, std::move(rows), at, chip->hasFocus());
}

bool CategoryBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chipArea->viewport() && event->type() == QEvent::Wheel) {
        // Pixel deltas from a touchpad are used as they are; angle deltas are scaled to two
        // thirds. The horizontal part is preferred when it is non-zero.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        // A notch (120) moves about two chips' worth; touchpads give pixels.
        const int delta = !pixels.isNull() ? (pixels.x() != 0 ? pixels.x() : pixels.y())
                                           : (angle.x() != 0 ? angle.x() : angle.y()) * 2 / 3;
        QScrollBar* bar = m_chipArea->horizontalScrollBar();
        bar->setValue(bar->value() - delta);
        // Consumed, so the scroll area does not handle the same wheel event as well.
        return true;
    }
    if (auto* button = qobject_cast<QToolButton*>(watched);
        button && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() emits clicked, so the key runs the same handler as a mouse click; returning
            // true consumes the key.
            button->click();
            return true;
        }
    }
    // Every other event goes on as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace quillet

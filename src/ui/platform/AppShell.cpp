#include "ui/platform/AppShell.h"

#include "services/OverlayWindowService.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace quillet {

namespace {

const QString kSettingsStyle = QStringLiteral(
    "QFrame#settingsPanel { background: rgba(28, 28, 32, 240);"
    " border: 1px solid rgba(255, 255, 255, 30); border-radius: 14px; }"
    "QLabel { color: #f2f2f7; font-size: 17px; font-weight: 600; }"
    "QPushButton { color: #f2f2f7; background: rgba(255, 255, 255, 28); border: none;"
    " border-radius: 8px; padding: 6px 14px; }");

// Long enough for the window to have gone when the settings close (the strip's slide away takes
// longer, and is waited for); nothing waits for the next screen.
constexpr int kPrepareDelayMs = 200;

} // namespace

AppShell::AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
                   BoardRepository& boards, ClipboardOverlay::PasteItem pasteItem,
                   const Clock& clock, CaptureControl* capture, SettingsFactory makeSettings,
                   QWidget* parent)
    : QWidget(parent)
    , m_windowService(windowService)
    , m_clipboard(clipboard)
    , m_boards(boards)
    , m_pasteItem(std::move(pasteItem))
    , m_clock(clock)
    , m_capture(capture)
    , m_makeSettings(std::move(makeSettings)) {
    setFocusPolicy(Qt::StrongFocus);
    // It holds the keyboard while neither page has a control to give it to.
    setAccessibleName(QStringLiteral("Quillet"));
    m_pages = new QStackedLayout(this);
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(kPrepareDelayMs);
    connect(&m_prepareTimer, &QTimer::timeout, this, &AppShell::prepareNextSettingsPage);
    // The next settings screen is made once the window has gone; never while it is on screen,
    // where the strip's slide would stall.
    connect(&m_windowService.isVisible(), &ObservableFlag::changed, this, [this](bool visible) {
        if (!visible && m_wantsNextSettingsPage)
            m_prepareTimer.start();
    });
    connect(&m_windowService.isSettingsOpen(), &ObservableFlag::changed, this,
            &AppShell::showPageFor);
    showPageFor(m_windowService.isSettingsOpen().value());
}

QWidget* AppShell::buildSettingsPage() {
    OverlayWindowService* windows = &m_windowService;
    auto close = [windows] {
        windows->closeSettings();
    };
    if (m_makeSettings)
        return m_makeSettings(this, close);
    // Without the services of the settings screen (tests of the overlay): a plain page.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("settingsPanel"));
    frame->setStyleSheet(kSettingsStyle);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(new QLabel(tr("Settings"), frame));
    layout->addStretch();
    auto* button = new QPushButton(tr("Close"), frame);
    button->setAccessibleName(tr("Close settings"));
    connect(button, &QPushButton::clicked, this, close);
    layout->addWidget(button, 0, Qt::AlignRight);
    return frame;
}

void AppShell::prepareHidden(QWidget& page, QSize size) {
    page.ensurePolished();
    page.resize(size);
    if (QLayout* layout = page.layout())
        layout->activate();
}

// A screen made ahead has been made since the last one closed, and nothing has happened on it:
// it is in the state one made at opening would be in.
void AppShell::prepareNextSettingsPage() {
    if (m_windowService.isVisible().value())
        return; // shown again meanwhile: the next hide tries again
    if (isVisible()) {
        m_prepareTimer.start(); // still sliding away
        return;
    }
    m_wantsNextSettingsPage = false;
    QWidget* page = buildSettingsPage();
    m_pages->addWidget(page); // not the current page: hidden
    prepareHidden(*page, m_settingsSize);
    m_nextSettingsPage = page;
}

void AppShell::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_settingsPage && m_pages->currentWidget() == m_settingsPage)
        m_settingsPage->setFocus(Qt::OtherFocusReason);
}

// Each opening of the settings starts a new settings screen (the one made ahead, if any), and each
// closing a new overlay; the one left goes once the event that switched has been handled (it may
// be one of its buttons).
void AppShell::showPageFor(bool settingsOpen) {
    const auto retire = [this](QWidget* page) {
        if (!page)
            return;
        m_pages->removeWidget(page);
        page->hide();
        page->deleteLater();
    };
    if (settingsOpen) {
        m_prepareTimer.stop();
        m_wantsNextSettingsPage = false;
        if (!m_settingsPage) {
            m_settingsPage = std::exchange(m_nextSettingsPage, nullptr);
            if (!m_settingsPage) {
                m_settingsPage = buildSettingsPage();
                m_pages->addWidget(m_settingsPage);
            }
        }
        m_pages->setCurrentWidget(m_settingsPage);
        retire(m_overlay);
        m_overlay = nullptr;
    } else {
        if (!m_overlay) {
            m_overlay = new ClipboardOverlay(m_windowService, m_clipboard, m_boards, m_pasteItem,
                                             m_clock, m_capture, this);
            m_pages->addWidget(m_overlay);
        }
        m_pages->setCurrentWidget(m_overlay);
        if (m_settingsPage) {
            m_settingsSize = m_settingsPage->size();
            retire(m_settingsPage);
            m_settingsPage = nullptr;
            m_wantsNextSettingsPage = static_cast<bool>(m_makeSettings);
        }
    }
    // The settings screen keeps the keyboard where it put it (its first control).
    QWidget* inner = settingsOpen && m_settingsPage ? m_settingsPage->focusWidget() : nullptr;
    if (inner)
        inner->setFocus(Qt::OtherFocusReason);
    else if (settingsOpen && m_settingsPage)
        m_settingsPage->setFocus(Qt::OtherFocusReason); // it passes it to its first control
    else if (!settingsOpen && m_overlay)
        m_overlay->setFocus(); // its strip takes the keys
    else
        setFocus();
}

} // namespace quillet

#include "ui/platform/AppShell.h"

#include "services/OverlayWindowService.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillet {

namespace {

const QString kSettingsStyle = QStringLiteral(
    "QFrame#settingsPanel { background: rgba(28, 28, 32, 240);"
    " border: 1px solid rgba(255, 255, 255, 30); border-radius: 14px; }"
    "QLabel { color: #f2f2f7; font-size: 17px; font-weight: 600; }"
    "QPushButton { color: #f2f2f7; background: rgba(255, 255, 255, 28); border: none;"
    " border-radius: 8px; padding: 6px 14px; }");

} // namespace

AppShell::AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
                   BoardRepository& boards, ClipboardOverlay::PasteItem pasteItem,
                   const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_windowService(windowService)
    , m_clipboard(clipboard)
    , m_boards(boards)
    , m_pasteItem(std::move(pasteItem))
    , m_clock(clock) {
    setFocusPolicy(Qt::StrongFocus);
    m_pages = new QStackedLayout(this);
    m_settingsPage = buildSettingsPage();
    m_pages->addWidget(m_settingsPage);
    connect(&m_windowService.isSettingsOpen(), &ObservableFlag::changed, this,
            &AppShell::showPageFor);
    showPageFor(m_windowService.isSettingsOpen().value());
}

QWidget* AppShell::buildSettingsPage() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("settingsPanel"));
    frame->setStyleSheet(kSettingsStyle);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(new QLabel(QStringLiteral("Settings"), frame));
    layout->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), frame);
    close->setAccessibleName(QStringLiteral("Close settings"));
    connect(close, &QPushButton::clicked, this, [this] { m_windowService.closeSettings(); });
    layout->addWidget(close, 0, Qt::AlignRight);
    return frame;
}

void AppShell::showPageFor(bool settingsOpen) {
    if (settingsOpen) {
        m_pages->setCurrentWidget(m_settingsPage);
        if (m_overlay) {
            // Settings open from a click inside the overlay ("…"): it goes once that click's
            // handlers have returned, not under them.
            m_pages->removeWidget(m_overlay);
            m_overlay->hide();
            m_overlay->deleteLater();
            m_overlay = nullptr;
        }
    } else if (!m_overlay) {
        m_overlay = new ClipboardOverlay(m_windowService, m_clipboard, m_boards, m_pasteItem,
                                         m_clock, this);
        m_pages->addWidget(m_overlay);
        m_pages->setCurrentWidget(m_overlay);
    }
    setFocus();
}

} // namespace quillet

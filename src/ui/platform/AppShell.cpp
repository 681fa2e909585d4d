#include "ui/platform/AppShell.h"

#include "services/ClipboardRepository.h"
#include "services/OverlayWindowService.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quillet {

namespace {

const QString kPanelStyle = QStringLiteral(
    "QFrame#panel { background: rgba(28, 28, 32, 235); border: 1px solid rgba(255, 255, 255, 30);"
    " border-radius: 14px; }"
    "QLabel { color: #f2f2f7; }"
    "QLabel#title { font-size: 17px; font-weight: 600; }"
    "QLabel#hint { color: #a1a1aa; }"
    "QPushButton { color: #f2f2f7; background: rgba(255, 255, 255, 28); border: none;"
    " border-radius: 8px; padding: 6px 14px; }");

QFrame* panel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("panel"));
    frame->setStyleSheet(kPanelStyle);
    return frame;
}

QLabel* label(const QString& text, const QString& name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

AppShell::AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
                   QWidget* parent)
    : QWidget(parent)
    , m_windowService(windowService)
    , m_clipboard(clipboard) {
    setFocusPolicy(Qt::StrongFocus);
    m_pages = new QStackedLayout(this);
    m_overlayPage = buildOverlayPage();
    m_settingsPage = buildSettingsPage();
    m_pages->addWidget(m_overlayPage);
    m_pages->addWidget(m_settingsPage);
    connect(&m_windowService.isSettingsOpen(), &ObservableFlag::changed, this,
            &AppShell::showPageFor);
    connect(&m_clipboard, &ClipboardRepository::changed, this, &AppShell::updateSummary);
    showPageFor(m_windowService.isSettingsOpen().value());
    updateSummary();
}

QWidget* AppShell::buildOverlayPage() {
    auto* page = new QWidget(this);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(8, 0, 8, 12);
    auto* frame = panel(page);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(label(QStringLiteral("Clipboard"), QStringLiteral("title"), frame));
    m_summary = label(QString(), QStringLiteral("hint"), frame);
    layout->addWidget(m_summary);
    layout->addStretch();
    outer->addWidget(frame);
    return page;
}

QWidget* AppShell::buildSettingsPage() {
    auto* frame = panel(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(label(QStringLiteral("Settings"), QStringLiteral("title"), frame));
    layout->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), frame);
    close->setAccessibleName(QStringLiteral("Close settings"));
    connect(close, &QPushButton::clicked, this, [this] { m_windowService.closeSettings(); });
    layout->addWidget(close, 0, Qt::AlignRight);
    return frame;
}

void AppShell::showPageFor(bool settingsOpen) {
    m_pages->setCurrentWidget(settingsOpen ? m_settingsPage : m_overlayPage);
    setFocus();
}

void AppShell::updateSummary() {
    const qsizetype count = m_clipboard.items().size();
    m_summary->setText(count == 1 ? QStringLiteral("1 entry")
                                  : QStringLiteral("%1 entries").arg(count));
}

} // namespace quillet

/*
 * Builds the settings screen: a fixed-width sidebar of checkable section buttons beside a stacked
 * widget that holds each section's view once it exists. selectSection is the one path for
 * switching, used by the buttons, Ctrl+1 to Ctrl+4 and the constructor. It records the section in
 * the shared state, rechecks and recolours the buttons, builds the page if needed, refreshes and
 * moves focus. refresh fans out to the views built so far and runs whenever the settings service
 * or the sync engine emits changed, or the message is set. Biometric availability is fetched
 * asynchronously on the first show and written into the shared state.
 */
#include "ui/settings/SettingsWindow.h"

#include "services/BiometricAuthService.h"
#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "ui/platform/Icons.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/GuidesSettingsView.h"
#include "ui/settings/PrivacySettingsView.h"
#include "ui/settings/SettingsSectionAccessible.h"
#include "ui/settings/ShortcutsSettingsView.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace quillet {
namespace {

// Most rules are keyed to object names, many under #settingsRoot, so a widget's look depends on
// the object name it carries. Set on the root, the sheet reaches every view placed in the stack.
const char* const kStyle =
    "QWidget#settingsRoot { background: rgba(28, 28, 32, 245); color: white; }"
    "QWidget#settingsRoot QLabel { color: rgba(255, 255, 255, 0.9); font-size: 13px; }"
    "QFrame#sidebar { background: rgba(255, 255, 255, 0.04); }"
    "QLabel#sidebarTitle { font-size: 15px; font-weight: 600; color: white; }"
    "QPushButton#sectionButton { text-align: left; padding: 7px 10px; border: none;"
    "  border-radius: 6px; color: rgba(255, 255, 255, 0.75); background: transparent; }"
    "QPushButton#sectionButton:checked { background: #0A84FF; color: white; font-weight: 600; }"
    "QWidget#settingsPage { background: transparent; }"
    "QScrollArea { background: transparent; }"
    "QWidget#settingsRoot QLabel#groupTitle { font-size: 14px; font-weight: 600;"
    "  color: rgba(255, 255, 255, 0.9); }"
    "QFrame#settingsGroup { background: rgba(255, 255, 255, 0.05); border-radius: 10px;"
    "  border: 1px solid rgba(255, 255, 255, 0.06); }"
    "QFrame#groupDivider { background: rgba(255, 255, 255, 0.08); border: none; }"
    "QWidget#settingsRoot QLabel#muted { color: rgba(255, 255, 255, 0.55); font-size: 12px; }"
    "QWidget#settingsRoot QLabel#messageLine { color: #FC8181; font-size: 12px; }"
    "QWidget#settingsRoot QLabel#statusLine, QWidget#settingsRoot QLabel#pendingLine {"
    "  color: rgba(255, 255, 255, 0.45); font-size: 11px; }"
    "QLineEdit { background: rgba(255, 255, 255, 0.08); color: white; border: 1px solid"
    "  rgba(255, 255, 255, 0.12); border-radius: 6px; padding: 5px 8px; }"
    "QLineEdit:focus { border: 1px solid #0A84FF; }"
    "QPushButton#actionButton, QPushButton#secondaryButton { background: #0A84FF; color: white;"
    "  border: none; border-radius: 6px; padding: 6px 10px; }"
    "QPushButton#secondaryButton { background: rgba(255, 255, 255, 0.12); }"
    "QPushButton#actionButton:disabled { background: rgba(10, 132, 255, 0.35);"
    "  color: rgba(255, 255, 255, 0.6); }"
    "QPushButton#linkButton { background: transparent; color: #0A84FF; border: none; }"
    "QPushButton:focus, QCheckBox:focus, QComboBox:focus, QSlider:focus {"
    "  outline: 1px solid #0A84FF; }"
    "QComboBox { background: rgba(255, 255, 255, 0.08); color: white; border-radius: 6px;"
    "  padding: 4px 8px; }"
    "QCheckBox#switch::indicator { width: 34px; height: 20px; border-radius: 10px;"
    "  background: rgba(255, 255, 255, 0.2); }"
    "QCheckBox#switch::indicator:checked { background: #34C759; }";

// kSections, kSectionIcons and m_sectionButtons are indexed in parallel, and the order fixes the
// keyboard shortcuts: index 0, General, is Ctrl+1 and index 3, Guides, is Ctrl+4.
constexpr std::array<SettingsSection, 4> kSections = {
    SettingsSection::General, SettingsSection::Privacy, SettingsSection::Shortcuts,
    SettingsSection::Guides};
constexpr std::array<IconKind, 4> kSectionIcons = {IconKind::Sliders, IconKind::Shield,
                                                   IconKind::Keyboard, IconKind::Book};

} // namespace

QString SettingsWindow::sectionLabel(SettingsSection section) {
    switch (section) {
    case SettingsSection::General:
        return tr("General");
    case SettingsSection::Privacy:
        return tr("Privacy");
    case SettingsSection::Shortcuts:
        return tr("Shortcuts");
    case SettingsSection::Guides:
        return tr("Guides");
    }
    // Reached only for a value outside the enum; the label is then empty.
    return {};
}

SettingsWindow::SettingsWindow(SettingsServices services, std::function<void()> onClose,
                               QWidget* parent)
    : QWidget(parent)
    , m_services(services) {
    setObjectName(QStringLiteral("settingsRoot"));
    // A plain QWidget subclass paints its style-sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The sidebar must exist before the closing selectSection call, which writes to every entry of
    // m_sectionButtons.
    layout->addWidget(buildSidebar(onClose));
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    // Both signals lead to the same full refresh of every built view.
    connect(&m_services.settings, &SettingsService::changed, this, &SettingsWindow::refresh);
    connect(&m_services.engine, &SyncEngine::changed, this, &SettingsWindow::refresh);
    // Ctrl+1 to Ctrl+4 switch sections from anywhere in the screen.
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + int(i))), this);
        const SettingsSection section = kSections[i];
        connect(shortcut, &QShortcut::activated, this, [this, section] { selectSection(section); });
    }
    // Only General is built here; the other views are built on their first visit.
    selectSection(SettingsSection::General);
}

SettingsWindow::~SettingsWindow() {
    // Closing while the global shortcut is being recorded registers the stored one again.
    if (m_shortcuts && m_shortcuts->recordingTarget())
        m_shortcuts->cancelRecording();
}

// Opening the settings builds only the section shown; the others are built when first shown.
template <typename View> View* SettingsWindow::built(View*& view) {
    // view is a reference to the member pointer, so assigning it records the view for refresh and
    // later lookups. The immediate refresh fills the new view from the current state and services.
    if (!view) {
        view = new View(*this, m_pages);
        m_pages->addWidget(view);
        view->refresh();
    }
    return view;
}

GeneralSettingsView* SettingsWindow::general() {
    return built(m_general);
}

PrivacySettingsView* SettingsWindow::privacy() {
    return built(m_privacy);
}

ShortcutsSettingsView* SettingsWindow::shortcuts() {
    return built(m_shortcuts);
}

GuidesSettingsView* SettingsWindow::guides() {
    return built(m_guides);
}

QWidget* SettingsWindow::page(SettingsSection section) {
    switch (section) {
    case SettingsSection::General:
        return general();
    case SettingsSection::Privacy:
        return privacy();
    case SettingsSection::Shortcuts:
        return shortcuts();
    case SettingsSection::Guides:
        return guides();
    }
    // Fallback for a value outside the enum: General is shown.
    return general();
}

QWidget* SettingsWindow::buildSidebar(const std::function<void()>& onClose) {
    auto* sidebar = new QFrame(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(180);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(4);
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(tr("Settings"), sidebar);
    title->setObjectName(QStringLiteral("sidebarTitle"));
    header->addWidget(title, 1);
    // With no close callback, the header holds only the title.
    if (onClose) {
        auto* close = new QToolButton(sidebar);
        close->setIcon(QIcon(
            Icons::pixmap(IconKind::Close, 16, QColor(255, 255, 255, 165), devicePixelRatioF())));
        close->setToolTip(tr("Close"));
        close->setAccessibleName(tr("Close settings"));
        close->setAutoRaise(true);
        // The callback is copied into the lambda, so it stays valid for as long as the button's
        // connection.
        connect(close, &QToolButton::clicked, this, [onClose] { onClose(); });
        header->addWidget(close);
    }
    column->addLayout(header);
    column->addSpacing(10);
    // The sections read as a page-tab list.
    auto* tabs = new QWidget(sidebar);
    tabs->setAccessibleName(tr("Sections"));
    // The name is set first, because setting it can create an interface that markAsTabs then
    // drops.
    SettingsSectionAccessible::markAsTabs(tabs);
    auto* tabColumn = new QVBoxLayout(tabs);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    tabColumn->setSpacing(4);
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const SettingsSection section = kSections[i];
        auto* button = new QPushButton(sectionLabel(section), tabs);
        button->setObjectName(QStringLiteral("sectionButton"));
        button->setCheckable(true);
        // The button already has its text, which markAsTab copies into the accessible name.
        SettingsSectionAccessible::markAsTab(button);
        connect(button, &QPushButton::clicked, this, [this, section] { selectSection(section); });
        // Slot i belongs to kSections[i]; selectSection relies on this pairing.
        m_sectionButtons[i] = button;
        tabColumn->addWidget(button);
    }
    column->addWidget(tabs);
    column->addStretch();
    return sidebar;
}

void SettingsWindow::selectSection(SettingsSection section) {
    // Recording ends with the section, as the recorder is no longer on screen.
    if (section != SettingsSection::Shortcuts && m_shortcuts && m_shortcuts->recordingTarget())
        m_shortcuts->cancelRecording();
    m_state.activeSection = section;
    for (std::size_t i = 0; i < kSections.size(); ++i) {
        const bool selected = kSections[i] == section;
        // The checked state drives both the :checked style and the tab's accessible selected
        // state.
        m_sectionButtons[i]->setChecked(selected);
        // Each icon is redrawn at 16 px: white for the selected section and translucent white for
        // the others.
        m_sectionButtons[i]->setIcon(QIcon(Icons::pixmap(
            kSectionIcons[i], 16, selected ? QColor(Qt::white) : QColor(255, 255, 255, 166),
            devicePixelRatioF())));
    }
    // page() builds the view on its first visit before the stack shows it.
    m_pages->setCurrentWidget(page(section));
    refresh();
    focusFirstControl();
}

void SettingsWindow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    focusFirstControl();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // std::exchange sets m_shown and returns its old value, so availability is loaded on the first
    // show only; later hides and shows keep the stored answer.
    if (!std::exchange(m_shown, true))
        loadBiometricAvailability();
}

void SettingsWindow::focusFirstControl() {
    // The keyboard starts at the section's first control; Tab goes on from there.
    QWidget* page = m_pages->currentWidget();
    // The walk starts after the page and follows the focus chain until it returns to the page or
    // runs out. Widgets outside the page are passed over, and so are scroll areas, so that focus
    // lands on a real control. If no control qualifies, focus is left where it was.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) &&
            w->isEnabled() && !qobject_cast<QAbstractScrollArea*>(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// One message is shared by General and Privacy; the refresh lets whichever view shows it pick up
// the change.
void SettingsWindow::setErrorMessage(std::optional<QString> message) {
    m_state.errorMessage = std::move(message);
    refresh();
}

// Views not yet built are skipped; each one refreshes itself when it is built.
void SettingsWindow::refresh() {
    if (m_general)
        m_general->refresh();
    if (m_privacy)
        m_privacy->refresh();
    if (m_shortcuts)
        m_shortcuts->refresh();
    if (m_guides)
        m_guides->refresh();
}

void SettingsWindow::loadBiometricAvailability() {
    if (!m_services.biometrics)
        return;
    // The coroutine lambda is invoked at once, and the pointer and service are passed as
    // parameters rather than captured. The coroutine frame keeps its parameters, while the
    // temporary lambda and its captures are gone once it returns. The QPointer becomes null if the
    // window is destroyed during the wait.
    [](QPointer<SettingsWindow> self, BiometricAuthService* biometrics) -> QCoro::Task<> {
        auto check = biometrics->checkAvailability();
        const BiometricAvailability availability = co_await check;
        if (!self)
            co_return; // the screen closed first: the answer is dropped
        self->m_state.biometricAvailability = availability;
        self->refresh();
    }(QPointer<SettingsWindow>(this), m_services.biometrics);
}

} // namespace quillet

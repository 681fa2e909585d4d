#include "ui/widgets/AppShortcutHandler.h"

#include "services/OverlayWindowService.h"
#include "services/SettingsService.h"
#include "ui/platform/QtKeyEvents.h"
#include "ui/platform/WindowOwnership.h"
#include "utils/TypeToSearch.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quillet {

AppShortcutHandler::AppShortcutHandler(QWidget& window, OverlayWindowService& windowService,
                                       SettingsService& settings, QObject* parent)
    : QObject(parent)
    , m_window(&window)
    , m_windowService(windowService)
    , m_settings(settings) {
    qApp->installEventFilter(this);
}

bool AppShortcutHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_window || !belongsToWindow(widget, *m_window))
        return false;
    return handleKeyEvent(static_cast<const QKeyEvent&>(*event));
}

bool AppShortcutHandler::handleKeyEvent(const QKeyEvent& qtEvent) {
    if (!m_windowService.isVisible().value())
        return false;
    // A shortcut recorder takes every key, Escape included.
    if (const QWidget* focused = QApplication::focusWidget();
        focused && focused->property("quilletRecordsKeys").toBool()) {
        return false;
    }
    const AppSettings& settings = m_settings.settings();
    const AppKeyEvent event = appKeyEventFrom(qtEvent);
    const HeldModifiers held = heldModifiersFrom(qtEvent);
    if (!m_windowService.isSettingsOpen().value()) {
        // The preview is the innermost layer: either close shortcut closes it alone.
        if (m_windowService.isPreviewOpen().value() &&
            (matchesAppHotkey(event, held, settings.closeSearchHotkey) ||
             matchesAppHotkey(event, held, settings.closeOverlayHotkey))) {
            m_windowService.isPreviewOpen().setValue(false);
            return true;
        }
        if (m_windowService.isSearchActive().value() &&
            matchesAppHotkey(event, held, settings.closeSearchHotkey)) {
            m_windowService.closeSearch();
            return true;
        }
        if (!m_windowService.isSearchActive().value() && !takesSpace(qtEvent) &&
            shouldOfferTypeToSearch(event, held, isTextInputFocused(), isModalRouteOpen())) {
            m_windowService.beginTypeToSearch(*typeToSearchCharacter(event, held));
            return true;
        }
    }
    if (matchesAppHotkey(event, held, settings.closeOverlayHotkey)) {
        m_windowService.hide();
        return true;
    }
    return false;
}

bool AppShortcutHandler::takesSpace(const QKeyEvent& event) {
    const QWidget* focused = QApplication::focusWidget();
    return event.key() == Qt::Key_Space && focused &&
           focused->property(kTakesSpaceProperty).toBool();
}

bool AppShortcutHandler::isTextInputFocused() {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return false;
    if (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QAbstractSpinBox*>(focused))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(focused))
        return !edit->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focused))
        return !plain->isReadOnly();
    return false;
}

bool AppShortcutHandler::isModalRouteOpen() {
    if (!QApplication::focusWidget())
        return false;
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

} // namespace quillet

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
    return handleKeyEvent(static_cast<const QKeyEvent&>(*event), keyTarget(*widget));
}

const QWidget* AppShortcutHandler::keyTarget(const QWidget& receiver) {
    if (const QWidget* focused = QApplication::focusWidget())
        return focused;
    // Qt can consider none of its windows active while the window system already sends this
    // window the keys: met on X11 under openbox, a window shown by the global shortcut has the X
    // input focus and gets the key events, yet Qt never reported it activated. Qt then delivers
    // the keys to the window's own focus widget (the strip, the search field), so they are that
    // control's keys, as they would be with the window active.
    return receiver.window()->focusWidget();
}

bool AppShortcutHandler::handleKeyEvent(const QKeyEvent& qtEvent, const QWidget* focused) {
    if (!m_windowService.isVisible().value())
        return false;
    // A shortcut recorder takes every key, Escape included.
    if (focused && focused->property("quilletRecordsKeys").toBool())
        return false;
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
        if (!m_windowService.isSearchActive().value() && !takesSpace(qtEvent, focused) &&
            shouldOfferTypeToSearch(event, held, isTextInput(focused), isModalRouteOpen(focused))) {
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

bool AppShortcutHandler::takesSpace(const QKeyEvent& event, const QWidget* focused) {
    return event.key() == Qt::Key_Space && focused &&
           focused->property(kTakesSpaceProperty).toBool();
}

bool AppShortcutHandler::isTextInput(const QWidget* focused) {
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

bool AppShortcutHandler::isModalRouteOpen(const QWidget* focused) {
    if (!focused)
        return false;
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

} // namespace quillet

/*
 * Drives one native window that serves as both the overlay and the settings view, plus the global
 * shortcut that toggles it. initialize must run first: it sizes and hides the window on the
 * primary display, registers the shortcut from the settings, and gives the menu bar its handler.
 * Visibility, settings, preview and search state live in the m_is… properties, which show, hide,
 * toggle, openSettings and closeSettings change while moving or showing the window. A blur closes
 * whichever view is open. Awaited steps can outlive the service, so coroutines keep a QPointer and
 * stop once it is gone.
 */
#include "services/OverlayWindowService.h"

#include "core/QuilletError.h"
#include "nativehost/GlobalHotkeyRegistrar.h"
#include "nativehost/MenuBarChannel.h"
#include "nativehost/ScreenGeometry.h"
#include "nativehost/WindowManager.h"
#include "services/SettingsService.h"
#include "utils/DisplayLayout.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QPointer>

#include <chrono>

namespace quillet {

OverlayWindowService::OverlayWindowService(WindowManager& windows, ScreenGeometry& screens,
                                           GlobalHotkeyRegistrar& registrar,
                                           MenuBarChannel& menuBar, SettingsService& settings,
                                           QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_screens(screens)
    , m_registrar(registrar)
    , m_menuBar(menuBar)
    , m_settings(settings) {
    // The listener captures this; the destructor clears it.
    m_registrar.setStatusListener([this] { Q_EMIT globalShortcutStatusChanged(); });
}

OverlayWindowService::~OverlayWindowService() {
    m_registrar.setStatusListener({});
}

QString OverlayWindowService::globalShortcutStatus() const {
    return m_registrar.statusText(m_settings.settings().overlayHotkey.toHotKey());
}

QCoro::Task<> OverlayWindowService::initialize() {
    // m_initialized is set only at the end, so a call during a pending one runs again;
    // Qt::UniqueConnection keeps its connections from doubling.
    if (m_initialized)
        co_return;
    QPointer<OverlayWindowService> self(this);
    connect(&m_windows, &WindowManager::blurred, this, &OverlayWindowService::onBlurred,
            Qt::UniqueConnection);
    auto displayTask = m_screens.primaryDisplay();
    const DisplayInfo display = co_await displayTask;
    const QRect bounds = displayLayout::overlayBounds(display);
    WindowOptions options;
    options.size = bounds.size();
    auto prepareTask = m_windows.prepare(options);
    co_await prepareTask;
    auto frameTask = m_windows.setFrame(bounds);
    co_await frameTask;
    // Prepared, placed and then hidden, so the window already has its overlay size before the
    // first show.
    auto hideTask = m_windows.hide();
    co_await hideTask;
    if (!self)
        co_return;
    // Connected only once the window is ready, so a settings change during preparation starts no
    // registration.
    connect(&m_settings, &SettingsService::changed, this, &OverlayWindowService::onSettingsChanged,
            Qt::UniqueConnection);
    try {
        auto applyTask = applyOverlayHotkey(m_settings.settings().overlayHotkey);
        co_await applyTask;
    } catch (const QuilletError& e) {
        // A shortcut that cannot be had must not take the tray and the command line with it;
        // the next settings change tries again.
        qWarning().noquote() << e.message();
    }
    if (!self)
        co_return;
    // The handler holds a QPointer rather than this, so a menu call after the service is gone does
    // nothing.
    m_menuBar.setCallHandler(
        [self](QString method) { return handleMenuBarCall(self, std::move(method)); });
    m_initialized = true;
}

QCoro::Task<> OverlayWindowService::handleMenuBarCall(QPointer<OverlayWindowService> self,
                                                      QString method) {
    if (!self)
        co_return;
    // Methods other than these two are ignored.
    if (method == QLatin1String("toggleOverlay"))
        co_await self->toggle();
    else if (method == QLatin1String("openSettings"))
        co_await self->openSettings();
}

QCoro::Task<> OverlayWindowService::setWindowBounds(BoundsFor boundsFor) {
    auto displayTask = m_screens.primaryDisplay();
    const DisplayInfo display = co_await displayTask;
    auto frameTask = m_windows.setFrame(boundsFor(display));
    co_await frameTask;
}

QCoro::Task<> OverlayWindowService::showAndFocus() {
    auto showTask = m_windows.show();
    co_await showTask;
    auto focusTask = m_windows.focus();
    co_await focusTask;
}

QCoro::Task<> OverlayWindowService::show() {
    QPointer<OverlayWindowService> self(this);
    // With settings open the window keeps its centred bounds and is only brought forward.
    if (m_isSettingsOpen.value()) {
        co_await showAndFocus();
        co_return;
    }
    // Emitted only on the change from hidden to visible, not when an already visible overlay is
    // shown again.
    if (!m_isVisible.value())
        Q_EMIT aboutToShow();
    co_await setWindowBounds(&displayLayout::overlayBounds);
    co_await showAndFocus();
    // Marked visible only after the window has been shown and focused.
    if (self)
        m_isVisible.setValue(true);
}

QCoro::Task<> OverlayWindowService::hide() {
    // Hiding while settings are open closes the settings instead, which may bring the overlay
    // back.
    if (m_isSettingsOpen.value()) {
        co_await closeSettings();
        co_return;
    }
    // State is cleared at once, before the animation delay, so a show during the delay sees the
    // overlay as hidden.
    m_isPreviewOpen.setValue(false);
    dismissSearchIfNeeded();
    m_isVisible.setValue(false);
    co_await hideNativeWindowAfterAnimation();
}

QCoro::Task<> OverlayWindowService::hideNativeWindowAfterAnimation() {
    QPointer<OverlayWindowService> self(this);
    const std::chrono::milliseconds delay(kHideAnimationMs);
    co_await QCoro::sleepFor(delay);
    // A show or openSettings during the delay wins and the native window stays up. For example,
    // hide followed by show within kHideAnimationMs leaves it shown.
    if (!self || m_isVisible.value() || m_isSettingsOpen.value())
        co_return;
    co_await m_windows.hide();
}

QCoro::Task<> OverlayWindowService::toggle() {
    if (m_isSettingsOpen.value())
        co_await closeSettings();
    else if (m_isVisible.value())
        co_await hide();
    else
        co_await show();
}

QCoro::Task<> OverlayWindowService::openSettings() {
    QPointer<OverlayWindowService> self(this);
    if (m_isSettingsOpen.value()) {
        co_await showAndFocus();
        co_return;
    }
    // Remembered so that closeSettings returns to the overlay only if it was open before.
    m_restoreOverlayAfterSettings = m_isVisible.value();
    m_isSettingsOpen.setValue(true);
    co_await setWindowBounds(&displayLayout::centeredBounds);
    co_await showAndFocus();
    if (self)
        m_isVisible.setValue(true);
}

QCoro::Task<> OverlayWindowService::closeSettings() {
    if (!m_isSettingsOpen.value())
        co_return;
    QPointer<OverlayWindowService> self(this);
    m_isSettingsOpen.setValue(false);
    // Back to overlay bounds even when the window is about to hide, so the next show starts from
    // them.
    co_await setWindowBounds(&displayLayout::overlayBounds);
    if (!self)
        co_return;
    if (m_restoreOverlayAfterSettings) {
        m_isVisible.setValue(true);
        co_return;
    }
    m_isVisible.setValue(false);
    co_await m_windows.hide();
}

QCoro::Task<> OverlayWindowService::repositionOverlay() {
    // Does nothing before initialize, or while settings occupy the window.
    if (m_initialized && !m_isSettingsOpen.value())
        co_await setWindowBounds(&displayLayout::overlayBounds);
}

void OverlayWindowService::onBlurred() {
    // The task is dropped; it starts at once and nobody awaits it.
    onWindowBlur();
}

QCoro::Task<> OverlayWindowService::onWindowBlur() {
    // A blur that arrives while an earlier one is still closing the window is ignored.
    if (m_isHandlingBlur)
        co_return;
    if (m_isSettingsOpen.value())
        co_await handleBlur(true);
    else if (m_isVisible.value())
        co_await handleBlur(false);
}

QCoro::Task<> OverlayWindowService::handleBlur(bool closingSettings) {
    QPointer<OverlayWindowService> self(this);
    // Cleared on both the normal and the throwing path, but only while the service still exists.
    m_isHandlingBlur = true;
    try {
        if (closingSettings)
            co_await closeSettings();
        else
            co_await hide();
    } catch (...) {
        if (self)
            m_isHandlingBlur = false;
        throw;
    }
    if (self)
        m_isHandlingBlur = false;
}

void OverlayWindowService::dismissSearchIfNeeded() {
    if (m_isSearchActive.value())
        closeSearch();
}

void OverlayWindowService::closeSearch() {
    m_isSearchActive.setValue(false);
    m_searchSeedCharacter.reset();
}

void OverlayWindowService::beginTypeToSearch(QString character) {
    m_searchSeedCharacter = std::move(character);
    m_isSearchActive.setValue(true);
}

std::optional<QString> OverlayWindowService::takeSearchSeedCharacter() {
    // Hands out the seed once; a second call returns nothing until beginTypeToSearch sets a new
    // one.
    return std::exchange(m_searchSeedCharacter, std::nullopt);
}

QCoro::Task<> OverlayWindowService::applyOverlayHotkey(AppHotkey hotkey) {
    // Re-applying the registered hotkey, as every settings change does, costs nothing.
    if (m_registeredAppHotkey == hotkey)
        co_return;
    QPointer<OverlayWindowService> self(this);
    // The old hotkey is dropped before the new one is tried. If registration then fails, none is
    // recorded, so the next apply tries again.
    if (m_registeredHotKey) {
        auto unregisterTask = m_registrar.unregisterHotKey(*m_registeredHotKey);
        co_await unregisterTask;
        if (!self)
            co_return;
        m_registeredHotKey.reset();
        m_registeredAppHotkey.reset();
    }
    HotKeyRecord record = hotkey.toHotKey();
    // The key callback holds a QPointer, so a key press after the service is gone does nothing.
    auto onKeyDown = [self] {
        if (self)
            self->toggle();
    };
    auto registerTask = m_registrar.registerHotKey(record, std::move(onKeyDown));
    co_await registerTask;
    if (!self)
        co_return;
    // Recorded only after registration succeeded.
    m_registeredHotKey = std::move(record);
    m_registeredAppHotkey = std::move(hotkey);
}

void OverlayWindowService::onSettingsChanged() {
    // Nobody waits for this one; a failure leaves the shortcut unregistered until the next change.
    [](QPointer<OverlayWindowService> self, AppHotkey hotkey) -> QCoro::Task<> {
        try {
            // self and hotkey are parameters, not captures, so the coroutine frame keeps its own
            // copies after the lambda object is gone.
            if (!self)
                co_return;
            auto task = self->applyOverlayHotkey(std::move(hotkey));
            co_await task;
        } catch (const std::exception& e) {
            qWarning().noquote() << "The global shortcut could not be registered:" << e.what();
        }
    }(this, m_settings.settings().overlayHotkey);
}

QCoro::Task<> OverlayWindowService::restoreOverlayHotkey() {
    // After unregisterOverlayHotkey nothing is recorded, so this registers the hotkey from the
    // current settings again.
    auto task = applyOverlayHotkey(m_settings.settings().overlayHotkey);
    co_await task;
}

QCoro::Task<> OverlayWindowService::unregisterOverlayHotkey() {
    // Nothing to undo when no hotkey is registered.
    if (!m_registeredHotKey)
        co_return;
    QPointer<OverlayWindowService> self(this);
    auto task = m_registrar.unregisterHotKey(*m_registeredHotKey);
    co_await task;
    if (!self)
        co_return;
    m_registeredHotKey.reset();
    m_registeredAppHotkey.reset();
}

} // namespace quillet

#pragma once

#include "core/InstalledInstance.h"
#include "core/ObservableFlag.h"
#include "models/AppHotkey.h"
#include "models/DisplayInfo.h"
#include "models/HotKeyRecord.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quillet {

class GlobalHotkeyRegistrar;
class MenuBarChannel;
class ScreenGeometry;
class SettingsService;
class WindowManager;

// Owns the one window: shows it as the overlay along the bottom of the primary display or as the
// centred settings screen, hides it, keeps the global shortcut registered and answers the tray's
// requests. Publishes isVisible, isSettingsOpen, isSearchActive and isPreviewOpen.
class OverlayWindowService final : public QObject, public InstalledInstance<OverlayWindowService> {
    Q_OBJECT
public:
    static constexpr int kHideAnimationMs = 280;

    OverlayWindowService(WindowManager& windows, ScreenGeometry& screens,
                         GlobalHotkeyRegistrar& registrar, MenuBarChannel& menuBar,
                         SettingsService& settings, QObject* parent = nullptr);
    ~OverlayWindowService() override;

    ObservableFlag& isVisible() { return m_isVisible; }
    ObservableFlag& isSettingsOpen() { return m_isSettingsOpen; }
    ObservableFlag& isSearchActive() { return m_isSearchActive; }
    // The large view of the selected card is open over the strip; hiding the overlay closes it.
    ObservableFlag& isPreviewOpen() { return m_isPreviewOpen; }
    bool isInitialized() const { return m_initialized; }
    const std::optional<AppHotkey>& registeredAppHotkey() const { return m_registeredAppHotkey; }

    QCoro::Task<> initialize();
    QCoro::Task<> show();
    QCoro::Task<> hide();
    QCoro::Task<> toggle();
    QCoro::Task<> openSettings();
    QCoro::Task<> closeSettings();
    QCoro::Task<> repositionOverlay();
    QCoro::Task<> onWindowBlur();

    void closeSearch();
    void beginTypeToSearch(QString character);
    std::optional<QString> takeSearchSeedCharacter();

    QCoro::Task<> restoreOverlayHotkey();
    QCoro::Task<> unregisterOverlayHotkey();
    // What the Shortcuts settings say of the global shortcut on this desktop: how it reaches the
    // program, or what to bind where it cannot; empty when there is nothing to say.
    QString globalShortcutStatus() const;

Q_SIGNALS:
    void globalShortcutStatusChanged();
    // The overlay is about to show over whatever window the user was in (still active now).
    void aboutToShow();

private:
    using BoundsFor = QRect (*)(const DisplayInfo&);

    QCoro::Task<> showAndFocus();
    QCoro::Task<> hideNativeWindowAfterAnimation();
    QCoro::Task<> handleBlur(bool closingSettings);
    void dismissSearchIfNeeded();
    QCoro::Task<> setWindowBounds(BoundsFor boundsFor);
    QCoro::Task<> applyOverlayHotkey(AppHotkey hotkey);
    static QCoro::Task<> handleMenuBarCall(QPointer<OverlayWindowService> self, QString method);
    void onSettingsChanged();
    void onBlurred();

    WindowManager& m_windows;
    ScreenGeometry& m_screens;
    GlobalHotkeyRegistrar& m_registrar;
    MenuBarChannel& m_menuBar;
    SettingsService& m_settings;
    ObservableFlag m_isVisible;
    ObservableFlag m_isSettingsOpen;
    ObservableFlag m_isSearchActive;
    ObservableFlag m_isPreviewOpen;
    std::optional<QString> m_searchSeedCharacter;
    bool m_initialized = false;
    bool m_restoreOverlayAfterSettings = false;
    bool m_isHandlingBlur = false;
    std::optional<HotKeyRecord> m_registeredHotKey;
    std::optional<AppHotkey> m_registeredAppHotkey;
};

} // namespace quillet

#pragma once

#include "ui/overlay/ClipboardOverlay.h"

#include <QPointer>

#include <QWidget>
#include <functional>

class QStackedLayout;

namespace quillet {

class BoardRepository;
class ClipboardRepository;
class Clock;
class OverlayWindowService;

// The view under the root: the overlay screen, or the settings screen while isSettingsOpen. The
// overlay screen is made anew each time the settings close.
class AppShell final : public QWidget {
    Q_OBJECT
public:
    // Makes the settings screen each time the settings open; `onClose` leaves settings mode.
    using SettingsFactory = std::function<QWidget*(QWidget* parent, std::function<void()> onClose)>;

    AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
             BoardRepository& boards, ClipboardOverlay::PasteItem pasteItem, const Clock& clock,
             SettingsFactory makeSettings = {}, QWidget* parent = nullptr);

protected:
    // A window activated without a focused control gives the keyboard to the shell; with the
    // settings shown it goes on to the settings screen's first control.
    void focusInEvent(QFocusEvent* event) override;

private:
    QWidget* buildSettingsPage();
    void showPageFor(bool settingsOpen);

    OverlayWindowService& m_windowService;
    ClipboardRepository& m_clipboard;
    BoardRepository& m_boards;
    ClipboardOverlay::PasteItem m_pasteItem;
    const Clock& m_clock;
    QStackedLayout* m_pages = nullptr;
    QPointer<ClipboardOverlay> m_overlay;
    SettingsFactory m_makeSettings;
    QPointer<QWidget> m_settingsPage;
};

} // namespace quillet

#pragma once

#include "ui/overlay/ClipboardOverlay.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace quillet {

class BoardRepository;
class CaptureControl;
class ClipboardRepository;
class Clock;
class OverlayWindowService;

// The view under the root: the overlay screen, or the settings screen while isSettingsOpen. The
// overlay screen is made anew each time the settings close, and so is the settings screen each
// time they open: once the settings have been closed, the next one is made ready a moment later
// while nothing is shown of it, so that opening the settings again only has to show it.
class AppShell final : public QWidget {
    Q_OBJECT
public:
    // Makes the settings screen each time the settings open; `onClose` leaves settings mode.
    using SettingsFactory = std::function<QWidget*(QWidget* parent, std::function<void()> onClose)>;

    // `capture` none: the strip offers no pause.
    AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
             BoardRepository& boards, ClipboardOverlay::PasteItem pasteItem, const Clock& clock,
             CaptureControl* capture, SettingsFactory makeSettings = {}, QWidget* parent = nullptr);

    // Gets a page that is not shown yet ready to be shown at `size`: styled, and its layouts
    // set, so that showing it only draws it.
    static void prepareHidden(QWidget& page, QSize size);

protected:
    // A window activated without a focused control gives the keyboard to the shell; with the
    // settings shown it goes on to the settings screen's first control.
    void focusInEvent(QFocusEvent* event) override;

private:
    QWidget* buildSettingsPage();
    void showPageFor(bool settingsOpen);
    void prepareNextSettingsPage();

    OverlayWindowService& m_windowService;
    ClipboardRepository& m_clipboard;
    BoardRepository& m_boards;
    ClipboardOverlay::PasteItem m_pasteItem;
    const Clock& m_clock;
    CaptureControl* m_capture;
    QStackedLayout* m_pages = nullptr;
    QPointer<ClipboardOverlay> m_overlay;
    SettingsFactory m_makeSettings;
    QPointer<QWidget> m_settingsPage;
    QPointer<QWidget> m_nextSettingsPage;
    QSize m_settingsSize; // of the last settings screen, for the next one
    bool m_wantsNextSettingsPage = false;
    QTimer m_prepareTimer;
};

} // namespace quillet

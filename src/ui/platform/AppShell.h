#pragma once

#include "ui/overlay/ClipboardOverlay.h"

#include <QPointer>
#include <QWidget>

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
    AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
             BoardRepository& boards, ClipboardOverlay::PasteItem pasteItem, const Clock& clock,
             QWidget* parent = nullptr);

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
    QWidget* m_settingsPage = nullptr;
};

} // namespace quillet

#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace quillet {

class ClipboardRepository;
class OverlayWindowService;

// The view under the root: the overlay screen, or the settings screen while isSettingsOpen.
class AppShell final : public QWidget {
    Q_OBJECT
public:
    AppShell(OverlayWindowService& windowService, ClipboardRepository& clipboard,
             QWidget* parent = nullptr);

private:
    QWidget* buildOverlayPage();
    QWidget* buildSettingsPage();
    void showPageFor(bool settingsOpen);
    void updateSummary();

    OverlayWindowService& m_windowService;
    ClipboardRepository& m_clipboard;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_overlayPage = nullptr;
    QWidget* m_settingsPage = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace quillet

#pragma once

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quillet {

class CaptureControl;
class ClipboardRepository;
class LocalMenuBarChannel;

// The icon in the desktop's system tray, with "Show clipboard", "Settings…", pausing and
// resuming the capture, "Ignore the next copy", "Clear history…" and "Quit". While capture is
// paused the icon is drawn greyed with a pause mark and its tooltip says until when. Nothing is
// shown when the desktop has no tray.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(LocalMenuBarChannel& channel, CaptureControl& capture, ClipboardRepository& history,
             QObject* parent = nullptr);

    // False when the desktop has no tray; the program then runs without an icon.
    bool install();
    // A message from the icon (a desktop notification); nothing when there is no tray.
    void notify(const QString& title, const QString& text);

private:
    void request(const QString& method);
    void showCaptureState();
    void clearHistory();

    LocalMenuBarChannel& m_channel;
    CaptureControl& m_capture;
    ClipboardRepository& m_history;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_pauseMenu = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_resume = nullptr;
    QAction* m_ignoreNext = nullptr;
    bool m_clearing = false;
};

} // namespace quillet

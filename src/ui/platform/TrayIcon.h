#pragma once

#include <QObject>

class QSystemTrayIcon;

namespace quillet {

class LocalMenuBarChannel;

// The icon in the desktop's system tray, with "Show clipboard", "Settings…" and "Quit". Nothing
// is shown when the desktop has no tray.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(LocalMenuBarChannel& channel, QObject* parent = nullptr);

    // False when the desktop has no tray; the program then runs without an icon.
    bool install();
    // A message from the icon (a desktop notification); nothing when there is no tray.
    void notify(const QString& title, const QString& text);

private:
    void request(const QString& method);

    LocalMenuBarChannel& m_channel;
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace quillet

#pragma once

#include <QWidget>

class QLabel;

namespace quillet {

class SettingsWindow;

// The Shortcuts section: the three keyboard shortcuts as they stand.
class ShortcutsSettingsView final : public QWidget {
    Q_OBJECT
public:
    ShortcutsSettingsView(SettingsWindow& window, QWidget* parent = nullptr);
    void refresh();

private:
    SettingsWindow& m_window;
    QLabel* m_overlay = nullptr;
    QLabel* m_closeOverlay = nullptr;
    QLabel* m_closeSearch = nullptr;
};

} // namespace quillet

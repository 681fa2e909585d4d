#pragma once

#include <QWidget>

class QLabel;

namespace quillet {

class SettingsWindow;

// The Guides section: preparing a hosted project for sync, with the setup SQL to copy.
class GuidesSettingsView final : public QWidget {
    Q_OBJECT
public:
    GuidesSettingsView(SettingsWindow& window, QWidget* parent = nullptr);
    void refresh();

private:
    SettingsWindow& m_window;
    QLabel* m_progress = nullptr;
};

} // namespace quillet

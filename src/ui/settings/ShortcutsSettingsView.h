#pragma once

#include "models/AppHotkey.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;

namespace quillet {

class HotkeyRecorder;
class SettingsWindow;

// The Shortcuts section: recording the three keyboard shortcuts. While the global one is being
// recorded its registration is withdrawn, so that pressing it reaches the recorder.
class ShortcutsSettingsView final : public QWidget {
    Q_OBJECT
public:
    enum class Target { OverlayOpen, OverlayClose, SearchClose };

    ShortcutsSettingsView(SettingsWindow& window, QWidget* parent = nullptr);
    void refresh();

    std::optional<Target> recordingTarget() const { return m_target; }
    HotkeyRecorder* recorder(Target target) const;
    const std::optional<QString>& errorMessage() const { return m_error; }
    // The shortcut a row shows while it is not recording.
    QString shownShortcut(Target target) const;
    // How the global shortcut reaches the program on this desktop, or what to bind where it
    // cannot (as shown under the rows).
    QString globalShortcutStatus() const;

    // The flows behind the buttons (public for tests).
    QCoro::Task<> startRecording(Target target);
    QCoro::Task<> saveRecording();
    QCoro::Task<> cancelRecording();

private:
    struct Row {
        QLabel* chip = nullptr;
        QLabel* hint = nullptr;
        QPushButton* change = nullptr;
        HotkeyRecorder* recorder = nullptr;
    };
    AppHotkey stored(Target target) const;

    SettingsWindow& m_window;
    std::array<Row, 3> m_rows;
    QWidget* m_recordingButtons = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_globalStatus = nullptr;
    std::optional<Target> m_target;
    std::optional<HotKeyRecord> m_recorded;
    std::optional<QString> m_error;
};

} // namespace quillet

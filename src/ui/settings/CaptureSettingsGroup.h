#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quillet {

class CaptureControl;
class ClipboardRepository;
class SettingsService;

// What Quillet keeps, in the Privacy section: the capture's state with its pause and
// resume button, "Ignore the next copy", clearing the history (after asking), and the list of
// applications whose copies are never kept, with the switch that keeps only theirs instead.
class CaptureSettingsGroup final : public QWidget {
    Q_OBJECT
public:
    // `capture` none: no pause row; `history` none: no clearing and no recent applications.
    CaptureSettingsGroup(SettingsService& settings, CaptureControl* capture,
                         ClipboardRepository* history, QWidget* parent = nullptr);

    QLabel* status() const { return m_status; }
    QPushButton* pauseButton() const { return m_pause; }
    QListWidget* appList() const { return m_apps; }
    QComboBox* appName() const { return m_appName; }
    void refresh();

    // The flows behind the buttons (public for tests).
    QCoro::Task<> addApp();
    QCoro::Task<> removeSelectedApps();
    QCoro::Task<> clearHistory();

Q_SIGNALS:
    // A change could not be stored: the message for the section's message line.
    void storeFailed(const QString& message);

private:
    QCoro::Task<> store(QCoro::Task<> setter, QString failurePrefix);
    void onPauseClicked();
    // Up to a dozen applications of the newest entries, newest first, that are not listed.
    QStringList recentApps() const;

    SettingsService& m_settings;
    CaptureControl* m_capture;
    ClipboardRepository* m_history;
    QLabel* m_status = nullptr;
    QPushButton* m_pause = nullptr;
    QCheckBox* m_ignoreNext = nullptr;
    QPushButton* m_clear = nullptr;
    QListWidget* m_apps = nullptr;
    QComboBox* m_appName = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QCheckBox* m_onlyListed = nullptr;
    QLabel* m_listCaption = nullptr;
};

} // namespace quillet

#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace quillet {

class RetentionSlider;
class SettingsWindow;

// The General section: start at login, multi-device sync and its backend, the sync status (with
// the seconds to the next try and the copies still to send) and devices, the hosted project's URL
// and publishable key (typed, or taken from a pairing text), the account, the pairing code and the
// history retention.
class GeneralSettingsView final : public QWidget {
    Q_OBJECT
public:
    GeneralSettingsView(SettingsWindow& window, QWidget* parent = nullptr);

    void refresh();

    QLineEdit* urlField() const { return m_url; }
    QLineEdit* anonKeyField() const { return m_anonKey; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* pairingTextField() const { return m_pairingText; }

    // The flows behind the buttons (public for tests).
    QCoro::Task<bool> applySupabaseConfig();
    QCoro::Task<> signIn();
    QCoro::Task<> applyPairingText();
    QCoro::Task<> showSyncQrCode();
    // Keeps history for the slider's stop; asks first when that deletes entries.
    QCoro::Task<> changeRetention(int stop);

    RetentionSlider* retentionSlider() const { return m_retention; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Which language the texts are in, and how it is chosen.
    static QString languageText();
    QWidget* buildSyncGroup();
    QWidget* buildProjectPart();
    QWidget* buildRetentionGroup();
    // The engine's status in words, or the account while it has none.
    void refreshStatusLine();
    // Counts the status line down while a try after a failure is planned.
    void followPlannedRetry();
    void refreshDevices(bool signedIn);
    void askForDevices();
    void fillFields();
    // Waits for a setter; a failure is shown after the prefix and the view shows what is stored.
    QCoro::Task<> runSetter(QCoro::Task<> setter, QString failurePrefix);

    SettingsWindow& m_window;
    QCheckBox* m_launchAtLogin = nullptr;
    QCheckBox* m_sync = nullptr;
    QComboBox* m_backend = nullptr;
    QLabel* m_statusDot = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_statusLine = nullptr;
    QLabel* m_pendingLine = nullptr;
    QTimer* m_countdown = nullptr;
    QWidget* m_devicesBlock = nullptr;
    QLabel* m_devicesHeading = nullptr;
    QVBoxLayout* m_deviceRows = nullptr;
    QWidget* m_projectPart = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_anonKey = nullptr;
    QLineEdit* m_pairingText = nullptr;
    QPushButton* m_showQr = nullptr;
    QWidget* m_signInFields = nullptr;
    QWidget* m_signedInRow = nullptr;
    QLabel* m_signedInLabel = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_signIn = nullptr;
    RetentionSlider* m_retention = nullptr;
    QLabel* m_message = nullptr;
    bool m_shown = false;
    bool m_devicesAsked = false;
};

} // namespace quillet

#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet {

class CaptureSettingsGroup;
class SettingsService;
class SettingsWindow;

// The Privacy section: the encryption passphrase (set, hint, change with the confirmation that
// erases the local history) rated as it is typed, how the workspace key is derived and
// strengthening it, its fingerprint guard, revealing it, the data download, and what Quillet
// keeps (pausing, clearing, ignored applications).
class PrivacySettingsView final : public QWidget {
    Q_OBJECT
public:
    PrivacySettingsView(SettingsWindow& window, QWidget* parent = nullptr);

    void refresh();

    QLineEdit* passphraseField() const { return m_passphrase; }
    QLineEdit* confirmField() const { return m_confirm; }
    QLineEdit* hintField() const { return m_hint; }
    CaptureSettingsGroup* capture() const { return m_capture; }
    // What a biometric prompt asks for while it is up; empty otherwise.
    QString requestText() const;

    // The flows behind the buttons (public for tests).
    QCoro::Task<> savePassphrase();
    QCoro::Task<> changePassphrase();
    QCoro::Task<> toggleBiometricProtection(bool on);
    QCoro::Task<> revealStoredPassphrase();
    QCoro::Task<> downloadSyncData();
    QCoro::Task<> strengthenEncryption();

    QLabel* strengthLine() const { return m_strength; }
    QPushButton* strengthenButton() const { return m_strengthen; }

private:
    QString biometricLabel() const;
    bool passphraseSet() const;
    QCoro::Task<bool> authenticate(QString purpose);
    QCoro::Task<bool> authenticateForChange();
    void failWith(const QString& message);
    // False, with the error shown, when a new passphrase is empty or its confirmation differs.
    bool acceptNewPassphrase(const QString& passphrase, const QString& confirmation,
                             const QString& emptyMessage);
    // Waits for the engine to take the new passphrase, stores the hint and empties the fields of
    // the view when it is still there; a failure shows failureText with the error's text for its
    // %1. Static: the view may be gone as soon as the engine's step has started.
    static QCoro::Task<> storeNewPassphrase(QPointer<PrivacySettingsView> self,
                                            SettingsService& settings, QCoro::Task<bool> engineStep,
                                            QString hint, QString failureText);

    SettingsWindow& m_window;
    CaptureSettingsGroup* m_capture = nullptr;
    QLabel* m_explanation = nullptr;
    QWidget* m_savedRow = nullptr;
    QLabel* m_savedText = nullptr;
    QLabel* m_passphraseLabel = nullptr;
    QLabel* m_confirmLabel = nullptr;
    QLineEdit* m_passphrase = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLineEdit* m_hint = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_change = nullptr;
    QLabel* m_strength = nullptr;
    QWidget* m_keyGroup = nullptr;
    QLabel* m_keyText = nullptr;
    QPushButton* m_strengthen = nullptr;
    QWidget* m_protectionGroup = nullptr;
    QWidget* m_protectionToggleRow = nullptr;
    QLabel* m_protectionToggleLabel = nullptr;
    QCheckBox* m_protection = nullptr;
    QLabel* m_protectionUnavailable = nullptr;
    QPushButton* m_reveal = nullptr;
    QWidget* m_dataGroup = nullptr;
    QLabel* m_dataText = nullptr;
    QPushButton* m_download = nullptr;
    QLabel* m_downloadProgress = nullptr;
    QLabel* m_request = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace quillet

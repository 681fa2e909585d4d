#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace quillet {

class ActiveWindowPasteService;
class SettingsService;

// The "Paste into the active window" switch of the General section, its caption (what it does,
// or why it cannot work here) and, while it is on, the editable terminal rules.
class PasteSettingsGroup final : public QWidget {
    Q_OBJECT
public:
    // `paste` none: the caption never reports a problem.
    PasteSettingsGroup(SettingsService& settings, ActiveWindowPasteService* paste,
                       QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    QCheckBox* plainTextToggle() const { return m_plainText; }
    QLabel* caption() const { return m_caption; }
    QPlainTextEdit* rulesField() const { return m_rules; }
    void refresh();
    // Stores the rules as typed (also done a moment after each edit).
    void saveRules();

Q_SIGNALS:
    // A setting could not be stored: the message for the section's message line.
    void storeFailed(const QString& message);

private:
    // What the paste switch does, shown under it unless a problem is, with how the keys get
    // there when the desktop's way is worth naming.
    static QString captionText(const QString& means);
    QCoro::Task<> store(QCoro::Task<> setter, QString failurePrefix);

    SettingsService& m_settings;
    ActiveWindowPasteService* m_paste;
    QCheckBox* m_toggle = nullptr;
    QCheckBox* m_plainText = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_rulesBlock = nullptr;
    QPlainTextEdit* m_rules = nullptr;
    QTimer* m_saveRules = nullptr;
};

} // namespace quillet

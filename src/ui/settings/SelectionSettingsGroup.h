#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

class QCheckBox;
class QSpinBox;

namespace quillet {

class SettingsService;

// What else is kept, in the Privacy section: text selected with the mouse (the primary
// selection), whether it and the clipboard are kept in step, and how large a copy may be.
class SelectionSettingsGroup final : public QWidget {
    Q_OBJECT
public:
    explicit SelectionSettingsGroup(SettingsService& settings, QWidget* parent = nullptr);

    QCheckBox* selectionToggle() const { return m_selection; }
    QCheckBox* followToggle() const { return m_follow; }
    QSpinBox* textLimit() const { return m_textLimit; }
    QSpinBox* imageLimit() const { return m_imageLimit; }
    void refresh();

Q_SIGNALS:
    // A change could not be stored: the message for the section's message line.
    void storeFailed(const QString& message);

private:
    QCoro::Task<> store(QCoro::Task<> setter, QString failurePrefix);
    void storeLimits();

    SettingsService& m_settings;
    QCheckBox* m_selection = nullptr;
    QCheckBox* m_follow = nullptr;
    QSpinBox* m_textLimit = nullptr;
    QSpinBox* m_imageLimit = nullptr;
};

} // namespace quillet

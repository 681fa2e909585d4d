#pragma once

#include "ui/settings/SettingsScreenState.h"

#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QStackedWidget;

namespace quillet {

class GeneralSettingsView;
class PrivacySettingsView;
class ShortcutsSettingsView;
class GuidesSettingsView;

// The settings screen: a 180-point sidebar with the four sections and a close button, and the
// active section's view. A section's view is built when it is first shown (or asked for), and
// then keeps its fields for as long as the screen lives, so typed text, a running sign-in or
// download and the message line survive switching sections; the whole screen follows the
// settings service and the sync engine whenever either notifies. What an opening starts with that
// may change while a screen made ahead waits (the fingerprint reader's state) is asked for when
// the screen is first shown.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(SettingsServices services, std::function<void()> onClose,
                   QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsServices& services() { return m_services; }
    SettingsScreenState& state() { return m_state; }
    void selectSection(SettingsSection section);
    // Brings every view up to date with the state and the services.
    void refresh();
    void setErrorMessage(std::optional<QString> message);

    // Each builds its view when there is none yet.
    GeneralSettingsView* general();
    PrivacySettingsView* privacy();
    ShortcutsSettingsView* shortcuts();
    GuidesSettingsView* guides();

    static QString sectionLabel(SettingsSection section);

protected:
    // The keyboard given to the screen itself goes to the section's first control.
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSidebar(const std::function<void()>& onClose);
    template <typename View> View* built(View*& view);
    QWidget* page(SettingsSection section);
    void loadBiometricAvailability();
    void focusFirstControl();

    SettingsServices m_services;
    SettingsScreenState m_state;
    std::array<QPushButton*, 4> m_sectionButtons{};
    QStackedWidget* m_pages = nullptr;
    GeneralSettingsView* m_general = nullptr;
    PrivacySettingsView* m_privacy = nullptr;
    ShortcutsSettingsView* m_shortcuts = nullptr;
    GuidesSettingsView* m_guides = nullptr;
    bool m_shown = false;
};

} // namespace quillet

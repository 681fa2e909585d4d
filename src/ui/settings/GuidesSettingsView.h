#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace quillet {

class SettingsWindow;

// The Guides section: six step cards for preparing a hosted project (the steps this program can
// see done are marked), the setup SQL to copy, dashboard links, switches to the sections where
// steps are done, an assistant prompt and troubleshooting notes.
class GuidesSettingsView final : public QWidget {
    Q_OBJECT
public:
    GuidesSettingsView(SettingsWindow& window, QWidget* parent = nullptr);
    void refresh();

    std::optional<int> expandedStep() const { return m_expanded; }
    void toggleStep(int step);
    bool isStepComplete(int step) const;
    // The assistant prompt for the guide's current state.
    QString aiSetupPrompt() const;
    QCoro::Task<> previewPrompt();

private:
    // The six setup steps' titles and the line a completed one shows (1-based).
    static QString stepTitle(int step);
    static QString doneLine(int step);
    // What the troubleshooting list shows: a symptom and its cause, in order.
    static QList<std::pair<QString, QString>> troubles();
    struct Card {
        QPushButton* header = nullptr;
        QLabel* badge = nullptr;
        QWidget* content = nullptr;
        QLabel* done = nullptr;
    };
    QWidget* buildGuide();
    QWidget* buildCard(int step, const QString& title, QWidget* content, QWidget* parent);
    QWidget* stepContent(int step, QWidget* parent);
    QPushButton* linkButton(const QString& label, QWidget* parent, std::function<void()> action);
    QPushButton* copyButton(const QString& label, QWidget* parent, std::function<QString()> text);
    void openDashboard(const QString& path) const;
    int firstIncompleteStep() const;
    void updateCards();

    SettingsWindow& m_window;
    QLabel* m_hint = nullptr;
    QWidget* m_guide = nullptr;
    std::array<Card, 6> m_cards;
    QPushButton* m_apiSettings = nullptr;
    QWidget* m_troubleshootingList = nullptr;
    std::optional<int> m_expanded = 1;
};

} // namespace quillet

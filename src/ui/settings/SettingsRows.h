#pragma once

#include <QString>
#include <QWidgetList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quillet {

// The rows every settings section is made of: titled groups, toggles, labelled text fields,
// the main push button and the shared red message line.
class SettingsRows final {
public:
    SettingsRows() = delete;
    // A rounded box (optional title above) holding the rows, with a divider between them.
    static QWidget* group(const QString& title, const QWidgetList& rows, QWidget* parent);
    // A label with a switch at the end; the switch is returned through `toggle`.
    static QWidget* toggleRow(const QString& label, QCheckBox** toggle, QWidget* parent);
    // A label over a single-line field; `masked` hides every character.
    static QWidget* configField(const QString& label, const QString& placeholder, bool masked,
                                QLineEdit** field, QLabel** labelOut, QWidget* parent);
    // The section's main push button: 180 wide at least, wider for a longer text.
    static QPushButton* actionButton(const QString& text, QWidget* parent);
    // A button as wide as its text needs, and 180 px at least.
    static void fitToText(QPushButton* button);
    // Muted explanatory text.
    static QLabel* muted(const QString& text, QWidget* parent);
    // The message line at the foot of General and Privacy: red, 12 points.
    static QLabel* messageLine(QWidget* parent);
    // Fills a section's view with a vertically scrolling page with a 28-point margin and answers
    // the page, whose layout is the column the rows go into.
    static QWidget* scrollingPage(QWidget* view);
};

} // namespace quillet

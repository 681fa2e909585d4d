#pragma once

#include "ui/platform/Icons.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace quillet {

// The program's modal alert: an icon, a title, a content area and buttons side by side. A click
// outside it does not close it.
class AlertDialog final : public QDialog {
    Q_OBJECT
public:
    AlertDialog(QWidget* parent, IconKind icon, const QString& title);

    QVBoxLayout* content() const { return m_content; }
    // Buttons are added from left to right; the primary one is drawn in the accent colour.
    QPushButton* addButton(const QString& label, bool primary);

    // Opens any dialog window-modal and completes with its result once it has closed; the
    // dialog is deleted then. (Not on closing: the answer is delivered queued to the dialog and
    // would go with it.)
    static QCoro::Task<int> run(QDialog* dialog);
    // A modal alert over `parent` with a text and buttons from left to right; completes with the
    // index of the button used, or -1 when it was closed another way.
    static QCoro::Task<int> ask(QWidget* parent, QString title, QString text, QStringList buttons,
                                int primary);

private:
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
};

} // namespace quillet

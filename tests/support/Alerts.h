#pragma once

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace quillet::testing {

// The visible button of a widget tree with that text, or none.
inline QPushButton* buttonNamed(const QWidget& root, const QString& text) {
    for (QPushButton* button : root.findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisibleTo(&root))
            return button;
    }
    return nullptr;
}

// Presses the button of the next alert that opens, keeping its message.
inline void answerNextAlert(const QString& button, QString* text = nullptr) {
    QTimer::singleShot(0, [button, text] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
                message && text)
                *text = message->text();
            if (QPushButton* target = buttonNamed(*dialog, button)) {
                target->click();
                return;
            }
        }
        answerNextAlert(button, text);
    });
}

} // namespace quillet::testing

/*
 * Shows the board dialogs: naming and colouring a board, picking a board to pin to, and confirming
 * a board's deletion. Each builds an AlertDialog and wires its buttons either to accept or reject
 * or to a lambda that writes the answer into an optional held by a shared_ptr. It then awaits
 * AlertDialog::run and returns the stored answer. The shared_ptr keeps that answer alive after run
 * has deleted the dialog and the lambdas connected to it.
 */
#include "ui/widgets/BoardDialogs.h"

#include "ui/widgets/AlertDialog.h"
#include "ui/widgets/ColorPicker.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

namespace {

// The pixmap is sized in device pixels and then tagged with the ratio, so it lays out at size
// logical pixels: size 10 at ratio 1.5 gives a 15 by 15 pixmap shown as 10 by 10. qCeil rounds up,
// so a fractional size never loses a row.
QPixmap dot(quint32 color, int size, qreal dpr) {
    QPixmap pixmap(qCeil(size * dpr), qCeil(size * dpr));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    p.drawEllipse(QRectF(0, 0, pixmap.width(), pixmap.height()));
    p.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QCoro::Task<std::optional<BoardChoice>> showBoardDialog(QWidget* parent, QString title,
                                                        QString confirmLabel,
                                                        std::optional<ClipboardBoard> existing) {
    // An empty title or confirm label falls back to the wording for creating a new board.
    if (title.isEmpty())
        title = QCoreApplication::translate("quillet::BoardDialogs", "New Board");
    if (confirmLabel.isEmpty())
        confirmLabel = QCoreApplication::translate("quillet::BoardDialogs", "Create");
    QPointer<AlertDialog> dialog = new AlertDialog(parent, IconKind::Collections, title);
    dialog->setObjectName(QStringLiteral("boardDialog"));
    auto* name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("boardName"));
    name->setPlaceholderText(QCoreApplication::translate("quillet::BoardDialogs", "Board name"));
    name->setAccessibleName(QCoreApplication::translate("quillet::BoardDialogs", "Board name"));
    if (existing)
        name->setText(existing->label());
    dialog->content()->addWidget(name);
    dialog->content()->addSpacing(16);
    auto* caption =
        new QLabel(QCoreApplication::translate("quillet::BoardDialogs", "Color"), dialog);
    caption->setObjectName(QStringLiteral("caption"));
    dialog->content()->addWidget(caption);
    dialog->content()->addSpacing(8);
    // An edited board starts with its current colour, and a new one with the first palette colour.
    auto* picker = new ColorPicker(existing ? existing->color() : kBoardPalette[0], dialog);
    dialog->content()->addWidget(picker);

    auto choice = std::make_shared<std::optional<BoardChoice>>();
    // submit ignores a blank or whitespace-only name and leaves the dialog open. Cancel, Escape or
    // closing never store a choice, so the result is then nullopt.
    const auto submit = [dialog, name, picker, choice] {
        const QString label = name->text().trimmed();
        if (label.isEmpty())
            return;
        *choice = BoardChoice{picker->selected(), label};
        dialog->accept();
    };
    // Return in the name field and the confirm button both run the same submit.
    QObject::connect(name, &QLineEdit::returnPressed, dialog, submit);
    QObject::connect(
        dialog->addButton(QCoreApplication::translate("quillet::BoardDialogs", "Cancel"), false),
        &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog->addButton(confirmLabel, true), &QPushButton::clicked, dialog, submit);
    name->setFocus();
    auto run = AlertDialog::run(dialog);
    co_await run;
    co_return *choice;
}

QCoro::Task<std::optional<QString>> showPinBoardPicker(QWidget* parent,
                                                       QList<ClipboardBoard> boards) {
    QPointer<AlertDialog> dialog =
        new AlertDialog(parent, IconKind::Pin,
                        QCoreApplication::translate("quillet::BoardDialogs", "Pin to board"));
    dialog->setObjectName(QStringLiteral("pinBoardPicker"));
    auto chosen = std::make_shared<std::optional<QString>>();
    // The boards are one group: Up and Down move between them, Enter or Space chooses the
    // focused one, Tab goes on to Cancel.
    auto* group = new QButtonGroup(dialog);
    group->setExclusive(false);
    QPushButton* first = nullptr;
    for (const ClipboardBoard& board : boards) {
        auto* button = new QPushButton(board.label(), dialog);
        button->setObjectName(QStringLiteral("boardChoice"));
        button->setAccessibleName(board.label());
        button->setIcon(dot(board.color(), 10, dialog->devicePixelRatioF()));
        button->setFocusPolicy(Qt::StrongFocus);
        // Enter presses the focused board rather than nothing.
        button->setAutoDefault(true);
        group->addButton(button);
        if (!first)
            first = button;
        // The id is copied out of the board before the lambda captures it, so each button keeps
        // the id of its own board.
        const QString id = board.id();
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, chosen, id] {
            *chosen = id;
            dialog->accept();
        });
        dialog->content()->addWidget(button);
        dialog->content()->addSpacing(8);
    }
    QObject::connect(
        dialog->addButton(QCoreApplication::translate("quillet::BoardDialogs", "Cancel"), false),
        &QPushButton::clicked, dialog, &QDialog::reject);
    // Focus is set on the first board only after run has opened the dialog. With an empty list
    // only Cancel is shown, and the result is nullopt.
    auto run = AlertDialog::run(dialog);
    if (first)
        first->setFocus(Qt::TabFocusReason);
    co_await run;
    // The answer is nullopt unless a board button was clicked.
    co_return *chosen;
}

QCoro::Task<bool> confirmDeleteBoard(QWidget* parent, QString label) {
    QPointer<AlertDialog> dialog =
        new AlertDialog(parent, IconKind::Trash,
                        QCoreApplication::translate("quillet::BoardDialogs", "Delete board?"));
    dialog->setObjectName(QStringLiteral("deleteBoardDialog"));
    // The board's label fills %1 after translation, so translators can place it anywhere in the
    // sentence.
    auto* message = new QLabel(QCoreApplication::translate("quillet::BoardDialogs",
                                                           "Delete “%1” and move its clips back to "
                                                           "history?")
                                   .arg(label),
                               dialog);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    dialog->content()->addWidget(message);
    QObject::connect(
        dialog->addButton(QCoreApplication::translate("quillet::BoardDialogs", "Cancel"), false),
        &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(
        dialog->addButton(QCoreApplication::translate("quillet::BoardDialogs", "Delete"), true),
        &QPushButton::clicked, dialog, &QDialog::accept);
    auto run = AlertDialog::run(dialog);
    const int result = co_await run;
    // Only the Delete button accepts; Cancel, Escape or closing the dialog all return false.
    co_return result == QDialog::Accepted;
}

} // namespace quillet

/*
 * Implements the program's shared modal alert and the two coroutines that drive dialogs. The
 * constructor lays out an icon, a title, a content layout for callers to fill and a button row;
 * addButton appends buttons to that row. run opens any QDialog and waits for its finished signal.
 * ask builds a text alert on top of run and maps its result to a button index.
 */
#include "ui/widgets/AlertDialog.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

namespace {

// The rules pick out widgets by object name: alertTitle, caption, and primary for the accent
// button.
const QString kStyle = QStringLiteral(
    "QDialog { background: #262A33; }"
    "QLabel { color: rgba(255, 255, 255, 230); font-size: 13px; }"
    "QLabel#alertTitle { font-size: 15px; font-weight: 600; }"
    "QLabel#caption { color: rgba(255, 255, 255, 150); font-size: 12px; }"
    "QLineEdit { background: #2F2F2F; color: rgba(255, 255, 255, 230); font-size: 13px;"
    " border: 1px solid rgba(255, 255, 255, 26); border-radius: 8px; padding: 6px 10px; }"
    "QLineEdit:focus { border-color: #0A84FF; }"
    "QPushButton { color: white; background: rgba(255, 255, 255, 30); border: none;"
    " border-radius: 6px; padding: 6px 16px; font-size: 13px; }"
    "QPushButton:hover { background: rgba(255, 255, 255, 45); }"
    "QPushButton#primary { background: #0A84FF; }"
    "QPushButton#primary:hover { background: #2A94FF; }");

} // namespace

AlertDialog::AlertDialog(QWidget* parent, IconKind icon, const QString& title)
    : QDialog(parent) {
    setWindowTitle(title);
    setAccessibleName(title);
    setStyleSheet(kStyle);
    // Window-modal blocks input only to the parent's window, not to the whole application.
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(10);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(Icons::pixmap(icon, 48, QColor(255, 255, 255, 210), devicePixelRatioF()));
    iconLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    m_content = new QVBoxLayout();
    m_content->setSpacing(0);
    layout->addLayout(m_content);
    layout->addSpacing(8);
    m_buttons = new QHBoxLayout();
    m_buttons->setSpacing(8);
    layout->addLayout(m_buttons);
    setMinimumWidth(300);
}

QPushButton* AlertDialog::addButton(const QString& label, bool primary) {
    auto* button = new QPushButton(label, this);
    button->setAccessibleName(label);
    // With autoDefault off, a button does not become the default just by taking focus, so Enter is
    // not sent to whichever button happens to be focused.
    button->setAutoDefault(false);
    if (primary)
        button->setObjectName(QStringLiteral("primary"));
    // Every button gets stretch 1, so the buttons share the row's width equally.
    m_buttons->addWidget(button, 1);
    return button;
}

QCoro::Task<int> AlertDialog::run(QDialog* opened) {
    QPointer<QDialog> dialog(opened);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int result = co_await finished;
    // The QPointer is null if the dialog was destroyed while this coroutine waited, and
    // deleteLater is then skipped. Otherwise deletion waits until control returns to the event
    // loop.
    if (dialog)
        dialog->deleteLater();
    co_return result;
}

QCoro::Task<int> AlertDialog::ask(QWidget* parent, QString title, QString text, QStringList buttons,
                                  int primary) {
    QPointer<AlertDialog> dialog = new AlertDialog(parent, IconKind::Clipboard, title);
    auto* message = new QLabel(text, dialog);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->content()->addWidget(message);
    for (int i = 0; i < buttons.size(); ++i) {
        // Results are offset by 100 so that a button index cannot be confused with Rejected (0) or
        // Accepted (1), which Escape or closing produce. Example: with Cancel and Delete, a click
        // on Delete gives done(101) and returns 1, while Escape gives 0 and returns -1. A primary
        // index outside the list marks no button as primary.
        connect(dialog->addButton(buttons[i], i == primary), &QPushButton::clicked, dialog,
                [dialog, i] { dialog->done(100 + i); });
    }
    auto shown = run(dialog);
    const int result = co_await shown;
    co_return result >= 100 ? result - 100 : -1;
}

} // namespace quillet

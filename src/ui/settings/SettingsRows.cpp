#include "ui/settings/SettingsRows.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet {

QWidget* SettingsRows::group(const QString& title, const QWidgetList& rows, QWidget* parent) {
    auto* outer = new QWidget(parent);
    auto* column = new QVBoxLayout(outer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, outer);
        heading->setObjectName(QStringLiteral("groupTitle"));
        column->addWidget(heading);
    }
    auto* box = new QFrame(outer);
    box->setObjectName(QStringLiteral("settingsGroup"));
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 8, 12, 8);
    inner->setSpacing(8);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame(box);
            divider->setObjectName(QStringLiteral("groupDivider"));
            divider->setFixedHeight(1);
            inner->addWidget(divider);
        }
        rows[i]->setParent(box);
        inner->addWidget(rows[i]);
    }
    column->addWidget(box);
    return outer;
}

QWidget* SettingsRows::toggleRow(const QString& label, QCheckBox** toggle, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(label, row);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("switch"));
    box->setAccessibleName(label);
    text->setBuddy(box);
    layout->addWidget(text, 1);
    layout->addWidget(box);
    *toggle = box;
    return row;
}

QWidget* SettingsRows::configField(const QString& label, const QString& placeholder, bool masked,
                                   QLineEdit** field, QLabel** labelOut, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* text = new QLabel(label, row);
    auto* edit = new QLineEdit(row);
    edit->setPlaceholderText(placeholder.isEmpty() ? label : placeholder);
    edit->setAccessibleName(label);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    text->setBuddy(edit);
    layout->addWidget(text);
    layout->addWidget(edit);
    *field = edit;
    if (labelOut)
        *labelOut = text;
    return row;
}

QPushButton* SettingsRows::actionButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("actionButton"));
    button->setFixedWidth(180);
    return button;
}

QLabel* SettingsRows::muted(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

QLabel* SettingsRows::messageLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("messageLine"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

QWidget* SettingsRows::scrollingPage(QWidget* view) {
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(view);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* page = new QWidget(area);
    page->setObjectName(QStringLiteral("settingsPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(14);
    area->setWidget(page);
    outer->addWidget(area);
    return page;
}

} // namespace quillet

/*
 * Factory functions for the settings pages' building blocks: titled groups with dividers between
 * rows, switch rows, labelled line edits, buttons, muted text, hidden message lines and the
 * scrolling page. Object names are set on the widgets for the style sheet. GroupDividers watches a
 * group's rows so its dividers follow their visibility.
 */
#include "ui/settings/SettingsRows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet {
namespace {

// Keeps a group's dividers between visible rows only: a divider shows when its row does and
// some row above it does too, so a hidden row leaves no line behind.
class GroupDividers final : public QObject {
public:
    // Expects one divider fewer than rows, as group builds them: divider i-1 sits above row i. The
    // initial update matches rows already hidden.
    GroupDividers(QWidgetList rows, QList<QFrame*> dividers, QObject* parent)
        : QObject(parent)
        , m_rows(std::move(rows))
        , m_dividers(std::move(dividers)) {
        for (QWidget* row : std::as_const(m_rows))
            row->installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // These events follow a row's own show or hide, matching the isHidden test in update. The
        // event is still passed on unchanged.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    // Example with rows A hidden and B, C shown: at B nothing above is shown, so divider 0 hides;
    // at C, B is above, so divider 1 shows, leaving one line, between B and C.
    void update() {
        bool above = false;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const bool shown = !m_rows[i]->isHidden();
            if (i > 0)
                m_dividers[i - 1]->setVisible(shown && above);
            above = above || shown;
        }
    }

    QWidgetList m_rows;
    QList<QFrame*> m_dividers;
};

} // namespace

// The heading appears only for a non-empty title. With no rows there are no dividers, and the
// GroupDividers update does nothing. The GroupDividers object belongs to the frame and goes with
// it.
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
    QList<QFrame*> dividers;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame(box);
            divider->setObjectName(QStringLiteral("groupDivider"));
            divider->setFixedHeight(1);
            inner->addWidget(divider);
            dividers.append(divider);
        }
        // Rows may be created under another parent; they are moved into the frame here.
        rows[i]->setParent(box);
        inner->addWidget(rows[i]);
    }
    new GroupDividers(rows, dividers, box);
    column->addWidget(box);
    return outer;
}

// The label's stretch pushes the switch to the row's right edge. The switch has no text of its
// own, so it takes the label as its accessible name.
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

// An empty placeholder falls back to the label text. labelOut may be null when the caller needs no
// label.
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
    fitToText(button);
    return button;
}

void SettingsRows::fitToText(QPushButton* button) {
    // 180 px at least; a longer text (German, French) widens it rather than being cut.
    button->setMinimumWidth(180);
    // The fixed policy keeps the button at its size hint, so a layout never stretches it across
    // the row.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QLabel* SettingsRows::muted(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

// Starts hidden until a caller puts a message in it. The text can be selected so it can be copied.
QLabel* SettingsRows::messageLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("messageLine"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

// Installs the layout on view itself, so view must not have one yet. The returned page is where
// callers add their content. A resizable widget makes the page follow the area's width, so wrapped
// labels wrap instead of scrolling sideways.
QWidget* SettingsRows::scrollingPage(QWidget* view) {
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(view);
    // Tab reaches it after the section's last control; the arrows then scroll the section.
    area->setAccessibleName(QCoreApplication::translate("quillet::SettingsRows", "Section"));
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

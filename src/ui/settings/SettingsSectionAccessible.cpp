/*
 * Gives the settings sidebar's section column and section buttons tab semantics for assistive
 * tools. markAsTabs and markAsTab install an accessibility factory once per process, tag the
 * widget with a dynamic property and drop any interface Qt already made for it, so the next query
 * reaches sectionFactory. That factory answers a page-tab list for the tagged column and a
 * SettingsSectionAccessible for each tagged button, which reports the checked state as selection
 * and turns its press action into a click.
 */
#include "ui/settings/SettingsSectionAccessible.h"

#include <QAbstractButton>

namespace quillet {

namespace {

const char* const kTabsProperty = "quilletSectionTabs";
const char* const kTabProperty = "quilletSectionTab";

// Untagged widgets get null, so Qt falls back to its other factories and built-in interfaces for
// them.
QAccessibleInterface* sectionFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (widget->property(kTabsProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && button->property(kTabProperty).toBool())
        return new SettingsSectionAccessible(button);
    return nullptr;
}

// Drops the interface Qt made for `widget` before it was marked (setting a text or a name makes
// one): the next query goes through sectionFactory.
void forgetInterface(QWidget* widget) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void install() {
    // The static local's initializer runs only once, so marking many widgets never installs the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&sectionFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

SettingsSectionAccessible::SettingsSectionAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::PageTab, button->text()) {
}

void SettingsSectionAccessible::markAsTabs(QWidget* column) {
    install();
    column->setProperty(kTabsProperty, true);
    forgetInterface(column);
}

void SettingsSectionAccessible::markAsTab(QAbstractButton* button) {
    install();
    button->setProperty(kTabProperty, true);
    // Setting the name can make Qt create an interface, so forgetInterface has to come after it.
    button->setAccessibleName(button->text());
    forgetInterface(button);
}

QAbstractButton* SettingsSectionAccessible::button() const {
    return static_cast<QAbstractButton*>(widget());
}

QAccessible::State SettingsSectionAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    // Selection follows the button's checked state, so the tab reads as selected exactly while the
    // button is checked.
    state.selected = button()->isChecked();
    return state;
}

QStringList SettingsSectionAccessible::actionNames() const {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void SettingsSectionAccessible::doAction(const QString& name) {
    if (name == pressAction())
        button()->click();
    else
        QAccessibleWidget::doAction(name);
}

} // namespace quillet

#pragma once

#include <QAccessibleWidget>

class QAbstractButton;
class QWidget;

namespace quillet {

// The settings window's sections for assistive tools: the column of section buttons is a
// page-tab list, each button a page tab, selected while its section is shown, pressed by its
// "Press" action. Widgets ask for it with markAsTabs and markAsTab.
class SettingsSectionAccessible final : public QAccessibleWidget {
public:
    explicit SettingsSectionAccessible(QAbstractButton* button);

    static void markAsTabs(QWidget* column);
    static void markAsTab(QAbstractButton* button);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QAbstractButton* button() const;
};

} // namespace quillet

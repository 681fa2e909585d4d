#pragma once

#include <QAccessibleObject>

namespace quillet {

class StatusAnnouncer;

// The status element as assistive tools see it: a notification of the application, named by
// the announcement it made last. It has no window: the program's state changes while the strip
// and the settings are closed too.
class StatusAnnouncerAccessible final : public QAccessibleObject {
public:
    explicit StatusAnnouncerAccessible(StatusAnnouncer* announcer);

    // Makes the status element known to Qt's accessibility (once per process).
    static void install();

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
};

} // namespace quillet

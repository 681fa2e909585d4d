/*
 * Gives StatusAnnouncer objects an accessible interface through a factory registered with
 * QAccessible. The interface is a leaf Notification with no children and no state flags. Its
 * parent is the application's interface, and its only text is its name, which is the announcer's
 * last announcement.
 */
#include "ui/platform/StatusAnnouncerAccessible.h"

#include "ui/platform/StatusAnnouncer.h"

#include <QCoreApplication>

namespace quillet {

namespace {

// Qt calls this for each object it needs an interface for; null leaves any other object to Qt's
// other factories.
QAccessibleInterface* announcerFactory(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<StatusAnnouncer*>(object))
        return new StatusAnnouncerAccessible(announcer);
    return nullptr;
}

} // namespace

StatusAnnouncerAccessible::StatusAnnouncerAccessible(StatusAnnouncer* announcer)
    : QAccessibleObject(announcer) {
}

void StatusAnnouncerAccessible::install() {
    // The static's initializer runs once per process, so several announcers never register the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&announcerFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QAccessibleInterface* StatusAnnouncerAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
}

QAccessibleInterface* StatusAnnouncerAccessible::child(int) const {
    return nullptr;
}

int StatusAnnouncerAccessible::childCount() const {
    return 0;
}

int StatusAnnouncerAccessible::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QString StatusAnnouncerAccessible::text(QAccessible::Text t) const {
    // Only the name is provided; descriptions, values and other texts are empty.
    if (t != QAccessible::Name)
        return {};
    // The static_cast holds because the factory builds this interface only for StatusAnnouncer
    // objects.
    return static_cast<const StatusAnnouncer*>(object())->text();
}

QAccessible::Role StatusAnnouncerAccessible::role() const {
    return QAccessible::Notification;
}

QAccessible::State StatusAnnouncerAccessible::state() const {
    return {};
}

} // namespace quillet

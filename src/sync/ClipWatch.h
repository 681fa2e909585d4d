#pragma once

#include "models/SyncRecord.h"

#include <QList>
#include <QObject>

namespace quillet {

// A live view of a user's records: the complete current set first, then again after every
// insert, update or delete, newest update first. Dropping the object ends the watch.
class ClipWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void records(const QList<quillet::SyncRecord>& records);
    // `code` is the failure's QuilletError code when it has one ("network" when the service
    // could not be reached).
    void failed(const QString& message, const QString& code);
};

} // namespace quillet

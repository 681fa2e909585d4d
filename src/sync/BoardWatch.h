#pragma once

#include "models/SyncBoardRecord.h"

#include <QList>
#include <QObject>

namespace quillet {

// A live view of a user's boards: every board once the watch is set up (and again after every
// reconnect), then each board as it changes. Dropping the object ends the watch.
class BoardWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void boards(const QList<quillet::SyncBoardRecord>& boards);
    // `code` is the failure's QuilletError code when it has one.
    void failed(const QString& message, const QString& code);
};

} // namespace quillet

#pragma once

#include "models/SyncStatus.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quillet {

class CaptureControl;
class SyncEngine;

// Tells screen readers once when the program's state changes on its own or from elsewhere
// (capture paused or resumed, synced, a sync error), and not again while it stays. Qt 6.8 and
// later send an announcement; before it, the status element (a notification with no window of
// its own) takes the text as its name and says it changed, which AT-SPI readers present.
class StatusAnnouncer final : public QObject {
    Q_OBJECT
public:
    // Either may be null. What holds at construction is not announced.
    StatusAnnouncer(CaptureControl* capture, SyncEngine* sync, QObject* parent = nullptr);

    // The text announced last: the status element's name.
    QString text() const { return m_text; }

    // Announces the capture's or sync's state when it differs from the one announced before.
    void captureChanged(bool paused, const QString& until);
    void syncChanged(SyncStatus status, const QString& message);

Q_SIGNALS:
    // After each announcement, with its text.
    void announced(const QString& text);

private:
    void announce(const QString& text);

    CaptureControl* m_capture;
    SyncEngine* m_sync;
    std::optional<bool> m_paused;
    std::optional<SyncStatus> m_syncStatus;
    QString m_text;
};

} // namespace quillet

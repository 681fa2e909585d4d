/*
 * Turns changes in capture and sync state into spoken announcements. The constructor records the
 * starting state, so only later changes are spoken. Signals from CaptureControl and SyncEngine
 * feed captureChanged and syncChanged. These drop repeats and send the new text through announce,
 * which stores it, notifies assistive tools and emits announced. StatusAnnouncerAccessible reads
 * the stored text as the element's name.
 */
#include "ui/platform/StatusAnnouncer.h"

#include "services/CaptureControl.h"
#include "sync/SyncEngine.h"
#include "ui/platform/StatusAnnouncerAccessible.h"

#include <QAccessible>
#include <QtGlobal>

namespace quillet {

namespace {

// Sends the text to assistive tools: an announcement where Qt has one (6.8), else the status
// element's new name.
void tellAssistiveTools(StatusAnnouncer* announcer, const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(announcer, text);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(text);
    // Readers that get NameChanged ask for the name again, which is
    // StatusAnnouncerAccessible::text reading m_text.
    QAccessibleEvent event(announcer, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
#endif
}

} // namespace

StatusAnnouncer::StatusAnnouncer(CaptureControl* capture, SyncEngine* sync, QObject* parent)
    : QObject(parent)
    , m_capture(capture)
    , m_sync(sync) {
    // The accessibility factory must be in place before any event names this object, or Qt could
    // not build its interface.
    StatusAnnouncerAccessible::install();
    setObjectName(QStringLiteral("statusAnnouncer"));
    if (m_capture) {
        // A null capture leaves m_paused empty, so a direct captureChanged call with either value
        // will then announce.
        m_paused = m_capture->isPaused();
        connect(m_capture, &CaptureControl::changed, this, [this] {
            captureChanged(m_capture->isPaused(), m_capture->localizedPauseEndText());
        });
    }
    if (m_sync) {
        m_syncStatus = m_sync->status();
        connect(m_sync, &SyncEngine::changed, this, [this] {
            syncChanged(m_sync->status(), m_sync->statusMessage().value_or(QString()));
        });
    }
}

void StatusAnnouncer::captureChanged(bool paused, const QString& until) {
    // Comparing the optional to a bool is false while it is empty, so the first call after an
    // empty start always announces.
    if (m_paused == paused)
        return;
    m_paused = paused;
    announce(paused ? tr("Capture paused %1").arg(until) : tr("Capture resumed"));
}

void StatusAnnouncer::syncChanged(SyncStatus status, const QString& message) {
    if (m_syncStatus == status)
        return;
    // The state is recorded even when nothing is said, so Synced → Connecting → Synced announces
    // "Synced" twice.
    m_syncStatus = status;
    // Connecting and the like pass without a word; what the user waits for is said.
    if (status == SyncStatus::Synced)
        announce(tr("Synced"));
    else if (status == SyncStatus::Error)
        announce(message.isEmpty() ? tr("Sync error") : tr("Sync error: %1").arg(message));
}

void StatusAnnouncer::announce(const QString& text) {
    // The text must be stored before the event goes out, because on Qt before 6.8 readers fetch
    // the new name from text() in response.
    m_text = text;
    tellAssistiveTools(this, text);
    Q_EMIT announced(text);
}

} // namespace quillet

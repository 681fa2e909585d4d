#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItem.h"
#include "models/SyncRecord.h"
#include "sync/SyncSession.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>

#include <QCoro/QCoroTask>

#include <optional>

namespace quillet {

class BoardRepository;
class ClipboardRepository;
class Clock;

// What a push of an entry sends: its payload encrypted, its picture uploaded as an encrypted blob
// (by the device that captured it; another device's record points at the blob already there),
// the clear public metadata with the board's label and colour, and the time of its last change.
class SyncRecordBuilder final : public QObject {
    Q_OBJECT
public:
    // The oldest update time a record may have and still be on the service, by the retention.
    static qint64 retentionCutoffMicros(const Clock& clock, qint64 days);

    SyncRecordBuilder(ClipboardRepository& repository, BoardRepository& boards, const Clock& clock,
                      QObject* parent = nullptr);

    void setRetentionDays(qint64 days) { m_retentionDays = days; }
    // Another target: what was uploaded to the last one counts no more.
    void forgetUploads();
    // Images left behind for the project's upload limit since the target was set.
    qsizetype oversizedImageCount() const { return m_oversizedBlobs.size(); }

    QCoro::Task<SyncRecord> build(ClipboardItem item, SyncSession session);
    // A digest of what a push of the entry sends: payload, type, times, board and image file.
    QByteArray versionOf(const ClipboardItem& item) const;

Q_SIGNALS:
    void blobUploaded();

private:
    OrderedStringMap publicMetaFor(const ClipboardItem& item) const;
    // The update time a push of the entry carries.
    DateTime changeTimeOf(const ClipboardItem& item) const;
    QCoro::Task<std::optional<QString>> uploadImageBlob(ClipboardItem item, SyncSession session);

    ClipboardRepository& m_repository;
    BoardRepository& m_boards;
    const Clock& m_clock;
    qint64 m_retentionDays = -1;
    // Image blobs this process uploaded (target, entry, file size and time → blob path).
    QHash<QString, QString> m_uploadedBlobs;
    // Image blobs the backend refused for their size (same keys); not tried again.
    QSet<QString> m_oversizedBlobs;
};

} // namespace quillet

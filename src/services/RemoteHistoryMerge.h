#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItem.h"
#include "models/SyncClipPayload.h"
#include "models/SyncRecord.h"
#include "services/HistoryStore.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillet {

class BoardRepository;
class HistoryEntries;

// What sync brings into the history: entries rebuilt from decrypted payloads, their boards made
// from the public metadata, their downloaded images written to the image folder, and the merge of
// entries from other devices into the list (newer wins).
class RemoteHistoryMerge final {
public:
    RemoteHistoryMerge(BoardRepository& boards, QString imageFolder);

    // One remote entry to merge, with its record's public metadata and update time.
    struct Merge {
        ClipboardItem item;
        OrderedStringMap publicMeta;
        DateTime updatedAt;
    };
    // One record from another device, decrypted: its payload (nothing when the local copy is as
    // new, so that only its board can matter) and its downloaded image. The ciphertext is unused.
    struct Record {
        SyncRecord record;
        std::optional<SyncClipPayload> payload;
        std::optional<QByteArray> image;
    };

    // The plaintext content of an entry (an image's local path is not sent).
    static SyncClipPayload payloadFor(const ClipboardItem& item);
    // An entry rebuilt from a decrypted payload and its record.
    static ClipboardItem itemFromPayload(const SyncClipPayload& payload, const SyncRecord& record);

    // Creates the board named by the metadata when it is missing.
    QCoro::Task<> ensureBoardFromMeta(QString boardId, OrderedStringMap publicMeta);
    // The entries of a batch to merge: boards of records without a payload are made here, images
    // written to the image folder.
    QCoro::Task<QList<Merge>> mergesFor(QList<Record> batch);
    // Merges the entries into the list in one uninterrupted step, in order, looking entries up by
    // id: an entry not in the list goes in front, one in it is replaced when `updatedAt` is
    // strictly later. Answers the rows to write (none when nothing changed).
    static HistoryChanges mergeInto(HistoryEntries& entries, const QList<Merge>& merges);

    // Writes a downloaded image as "<id>.png" in the image folder and returns its path. An id
    // that is not a plain file name is refused (an Argument error) and nothing is written.
    QString saveSyncedImage(const QString& id, QByteArrayView bytes) const;

private:
    BoardRepository& m_boards;
    QString m_imageFolder;
};

} // namespace quillet

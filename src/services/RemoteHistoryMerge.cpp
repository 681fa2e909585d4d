/*
 * Turns decrypted sync records into history entries and folds them into the local list. mergesFor
 * rebuilds each entry, drops board pins and image paths that cannot hold on this machine, saves
 * downloaded images and creates boards from public metadata. mergeInto then applies those merges
 * by id, letting the newer update win, and returns the rows to store. payloadFor is the outgoing
 * counterpart of itemFromPayload.
 */
#include "services/RemoteHistoryMerge.h"

#include "core/PlainFileName.h"
#include "core/PrivateFiles.h"
#include "core/QuilletError.h"
#include "services/BoardRepository.h"
#include "services/HistoryEntries.h"

#include <QDebug>
#include <QDir>
#include <QHash>

#include <algorithm>

namespace quillet {
namespace {

// A linear scan that answers the first value under `key`, or nothing when the key is absent.
std::optional<QString> metaValue(const OrderedStringMap& meta, QStringView key) {
    for (const auto& [k, v] : meta) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

} // namespace

RemoteHistoryMerge::RemoteHistoryMerge(BoardRepository& boards, QString imageFolder)
    : m_boards(boards)
    , m_imageFolder(std::move(imageFolder)) {
}

SyncClipPayload RemoteHistoryMerge::payloadFor(const ClipboardItem& item) {
    // A file list sends only its names, the names joined as text, and its metadata, so url, image
    // URL, preview and html stay empty. For example, "a.txt" and "b.png" give the text
    // "a.txt\nb.png".
    if (item.type() == ClipboardItemType::Files) {
        // Paths belong to this machine: the names travel, and as the text, one a line, for a
        // reader that knows no file lists.
        const QStringList names = item.fileNames();
        SyncClipPayload payload;
        payload.text = names.join(QLatin1Char('\n'));
        payload.metadata = item.metadata();
        payload.fileNames = names;
        return payload;
    }
    // An image entry's URL is a path on this machine (see saveSyncedImage), so it is not sent.
    return SyncClipPayload{item.text(),
                           item.url(),
                           item.type() == ClipboardItemType::Image ? std::nullopt : item.imageUrl(),
                           item.preview(),
                           item.metadata(),
                           item.html()};
}

ClipboardItem RemoteHistoryMerge::itemFromPayload(const SyncClipPayload& payload,
                                                  const SyncRecord& record) {
    // Files from another device are their names (no paths): shown, and put back as text.
    const bool files = record.itemType() == ClipboardItemType::Files;
    // Index 0 is set here because mergeInto renumbers the list after merging. A missing source app
    // becomes "Unknown", and metadata missing from the payload is taken from the record's public
    // metadata.
    return ClipboardItem(
        {.id = record.id,
         .type = record.itemType(),
         .createdAt = record.createdAt,
         .sourceApp =
             metaValue(record.publicMeta, u"sourceApp").value_or(QStringLiteral("Unknown")),
         .preview = payload.preview,
         .url = files ? std::nullopt : payload.url,
         .text =
             files && payload.fileNames ? payload.fileNames->join(QLatin1Char('\n')) : payload.text,
         .imageUrl = files ? std::nullopt : payload.imageUrl,
         .metadata =
             payload.metadata ? payload.metadata : metaValue(record.publicMeta, u"metadata"),
         .html = payload.html,
         .index = 0,
         .originDeviceId = record.originDeviceId,
         .boardId = metaValue(record.publicMeta, u"boardId"),
         .updatedAt = record.updatedAt});
}

QCoro::Task<> RemoteHistoryMerge::ensureBoardFromMeta(QString boardId,
                                                      OrderedStringMap publicMeta) {
    // Boards must be loaded before boardById can tell whether this one exists.
    if (!m_boards.isLoaded()) {
        auto load = m_boards.initialize();
        co_await load;
    }
    if (m_boards.boardById(boardId))
        co_return;
    const auto label = metaValue(publicMeta, u"boardLabel");
    const auto colorText = metaValue(publicMeta, u"boardColor");
    bool isNumber = false;
    const qint64 color = colorText ? colorText->toLongLong(&isNumber) : 0;
    // A board is made only with both a label and a colour that parses as an integer, so a
    // "boardColor" of "red" or a missing label creates nothing.
    if (!label || !isNumber)
        co_return;
    auto ensure = m_boards.ensureBoard(boardId, *label, static_cast<quint32>(color));
    co_await ensure;
}

HistoryChanges RemoteHistoryMerge::mergeInto(HistoryEntries& entries, const QList<Merge>& merges) {
    QList<ClipboardItem>& items = entries.list();
    // Positions of the entries as they were before this merge. They stay valid because new entries
    // are collected apart in `inserted` and put in front only at the end.
    QHash<QString, qsizetype> existing;
    existing.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        existing.insert(items[i].id(), i);
    QList<ClipboardItem> inserted; // in merge order; the last one ends up first
    // When an id first seen in this batch comes again, the later merge updates the pending entry
    // instead of inserting it twice.
    QHash<QString, qsizetype> insertedAt;
    QList<qsizetype> replaced; // positions in items
    bool changed = false;
    for (const Merge& merge : merges) {
        const ClipboardItem incoming = merge.item.copyWith({.updatedAt = merge.updatedAt});
        ClipboardItem* local = nullptr;
        qsizetype position = -1; // in items, when the entry was stored before
        if (const auto at = insertedAt.constFind(incoming.id()); at != insertedAt.cend()) {
            local = &inserted[*at];
        } else if (const auto it = existing.constFind(incoming.id()); it != existing.cend()) {
            position = *it;
            local = &items[position];
        }
        if (!local) {
            insertedAt.insert(incoming.id(), inserted.size());
            inserted.append(incoming);
        } else {
            // An entry never updated compares by its creation time. Only a strictly later update
            // replaces it: a local 10:00 against an incoming 10:00 is skipped, while 10:01 wins.
            const DateTime localTime = local->updatedAt().value_or(local->createdAt());
            if (!localTime.isBefore(merge.updatedAt))
                continue;
            // An entry's picture does not change: a record without it (not downloaded again,
            // or sent without its blob) keeps the one held here.
            const bool keepsPicture = incoming.type() == ClipboardItemType::Image &&
                                      !incoming.imageUrl() && local->imageUrl();
            *local = keepsPicture ? incoming.copyWith({.imageUrl = local->imageUrl()}) : incoming;
            // Pending inserts have no position, because they are written out through `inserted`.
            if (position >= 0)
                replaced.append(position);
        }
        changed = true;
    }
    HistoryChanges changes;
    if (!changed)
        return changes;
    // Rows to store come in this order: replaced entries first, then new ones in merge order.
    for (const qsizetype at : replaced)
        changes.upserts.push_back(items.at(at));
    for (const ClipboardItem& item : inserted)
        changes.upserts.push_back(item);
    if (!inserted.isEmpty()) {
        // Merging new A and then new B leaves the list as B, A, then the old entries.
        std::reverse(inserted.begin(), inserted.end());
        inserted.append(items);
        items = std::move(inserted);
    }
    entries.renumber();
    return changes;
}

QCoro::Task<QList<RemoteHistoryMerge::Merge>> RemoteHistoryMerge::mergesFor(QList<Record> batch) {
    QList<Merge> merges;
    for (Record& remote : batch) {
        // Without a payload only the record's board matters, and it is made before the next record
        // is handled.
        if (!remote.payload) {
            if (const auto boardId = metaValue(remote.record.publicMeta, u"boardId")) {
                auto board = ensureBoardFromMeta(*boardId, remote.record.publicMeta);
                co_await board;
            }
            continue;
        }
        ClipboardItemFields fields = itemFromPayload(*remote.payload, remote.record).fields();
        // Pinned to a board deleted since: the board is gone everywhere, and the pin with it.
        if (fields.boardId && m_boards.isErased(*fields.boardId))
            fields.boardId.reset();
        // An entry from elsewhere points at no file of this machine but its own downloaded image.
        if (fields.type == ClipboardItemType::Image ||
            (fields.imageUrl && !fields.imageUrl->startsWith(QLatin1String("https://")) &&
             !fields.imageUrl->startsWith(QLatin1String("http://")))) {
            fields.imageUrl.reset();
        }
        if (remote.image) {
            // A failed save is only logged. The entry still merges without a picture of its own,
            // and mergeInto then keeps any picture already held locally.
            try {
                fields.imageUrl = saveSyncedImage(remote.record.id, *remote.image);
            } catch (const QuilletError& e) {
                qWarning().noquote() << "A synced image was not kept:" << e.message();
            }
        }
        // The record's update time travels with the entry and decides in mergeInto whether it
        // replaces the local copy.
        merges.append(
            {ClipboardItem(std::move(fields)), remote.record.publicMeta, remote.record.updatedAt});
    }
    co_return merges;
}

QString RemoteHistoryMerge::saveSyncedImage(const QString& id, QByteArrayView bytes) const {
    // The id is checked before the folder is created, so a refused id leaves the disk untouched.
    if (!isPlainFileName(id)) {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("An image id must be a plain file name"));
    }
    PrivateFiles::makeFolder(m_imageFolder);
    // An id of "abc" is written as "<image folder>/abc.png", and that path becomes the entry's
    // image URL in mergesFor.
    const QString path = QDir(m_imageFolder).absoluteFilePath(id + QStringLiteral(".png"));
    QString error;
    if (!PrivateFiles::write(path, bytes, &error)) {
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("Could not save the synced image: %1").arg(error));
    }
    return path;
}

} // namespace quillet

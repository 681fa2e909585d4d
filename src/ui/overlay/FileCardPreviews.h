#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

namespace quillet {

class ClipboardItem;

// What a card of copied files shows: the first files with an icon by their type, whether each
// still exists, how many there are, whether they were cut, and whether the list came from
// another device (names only, nothing to find here).
struct FileCardPreview {
    struct Row {
        QString name;
        QIcon icon;
        bool missing = false;
    };
    QList<Row> rows; // at most FileCardPreviews::kShown
    qsizetype count = 0;
    qsizetype missing = 0; // of all the files, not only those shown
    bool cut = false;
    bool fromAnotherDevice = false;
};

// The previews of the cards of copied files, kept while they are drawn again and again; whether
// the files exist is looked at again after a few seconds.
class FileCardPreviews final {
public:
    static constexpr int kShown = 4;

    const FileCardPreview& previewOf(const ClipboardItem& item) const;
    static FileCardPreview build(const ClipboardItem& item);
    // The icon of the desktop's theme for a file's type (by its name, or a folder), else a
    // generic document's.
    static QIcon iconFor(const QString& name, bool isFolder);

private:
    struct Cached {
        FileCardPreview preview;
        QElapsedTimer age;
    };
    mutable QHash<QString, Cached> m_cache;
};

} // namespace quillet

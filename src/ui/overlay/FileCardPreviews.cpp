#include "ui/overlay/FileCardPreviews.h"

#include "models/ClipboardFileList.h"
#include "models/ClipboardItem.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace quillet {
namespace {

constexpr qint64 kRecheckMs = 3000;
constexpr qsizetype kMaxCached = 256;
// Whether files exist is looked at for the first of a long list only.
constexpr qsizetype kMaxChecked = 100;

QIcon themed(const QStringList& names) {
    // A desktop that names no icon theme (a bare window manager: Qt then reads hicolor alone,
    // which has no icons of file types) takes GNOME's theme when it is installed; it inherits
    // hicolor, so every icon found before is found still.
    static const bool bareDesktop = [] {
        const QString theme = QIcon::themeName();
        if (!theme.isEmpty() && theme != QLatin1String("hicolor"))
            return false;
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        if (!QIcon::hasThemeIcon(QStringLiteral("text-x-generic")))
            QIcon::setThemeName(theme);
        return true;
    }();
    Q_UNUSED(bareDesktop)
    for (const QString& name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return {};
}

} // namespace

QIcon FileCardPreviews::iconFor(const QString& name, bool isFolder) {
    if (isFolder)
        return themed({QStringLiteral("folder"), QStringLiteral("inode-directory")});
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return themed({type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic"),
                   QStringLiteral("unknown")});
}

FileCardPreview FileCardPreviews::build(const ClipboardItem& item) {
    FileCardPreview preview;
    const auto files = item.files() ? ClipboardFileList::fromStored(*item.files())
                                    : std::optional<ClipboardFileList>();
    if (!files) {
        // From another device: the names, one a line.
        preview.fromAnotherDevice = true;
        const QStringList names =
            item.text().value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        preview.count = names.size();
        for (const QString& name : names.first(std::min<qsizetype>(kShown, names.size())))
            preview.rows.append({name, iconFor(name, false), false});
        return preview;
    }
    preview.cut = files->isCut();
    preview.count = files->uris().size();
    for (const QString& uri : files->uris().first(std::min(kMaxChecked, preview.count))) {
        const QUrl url(uri, QUrl::StrictMode);
        // Only a local file can be looked at; another URI (a share the file manager reaches) is
        // taken as it is.
        const QFileInfo info(url.isLocalFile() ? url.toLocalFile() : QString());
        const bool missing = url.isLocalFile() && !info.exists();
        preview.missing += missing ? 1 : 0;
        if (preview.rows.size() < kShown) {
            const QString name = ClipboardFileList::nameOf(uri);
            preview.rows.append({name, iconFor(name, !missing && info.isDir()), missing});
        }
    }
    return preview;
}

const FileCardPreview& FileCardPreviews::previewOf(const ClipboardItem& item) const {
    auto it = m_cache.find(item.id());
    if (it == m_cache.end() || it->age.elapsed() > kRecheckMs) {
        if (it == m_cache.end() && m_cache.size() >= kMaxCached)
            m_cache.clear();
        Cached cached{build(item), {}};
        cached.age.start();
        it = m_cache.insert(item.id(), std::move(cached));
    }
    return it->preview;
}

} // namespace quillet

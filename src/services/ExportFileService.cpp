/*
 * Builds a ZIP archive of a data export in memory through the ZipFunctions wrappers around libzip,
 * and writes it to a per-user folder. encodeArchive checks every image id and opens an archive
 * over a growable in-memory source. It adds the manifest and each image, closes the archive and
 * copies the finished bytes out. saveSyncExportZip joins the folder picked by
 * resolveDownloadsDirectory with the clock-stamped name from fileName and writes those bytes
 * there. Every libzip failure becomes the same State error.
 */
#include "services/ExportFileService.h"

#include "core/PlainFileName.h"
#include "core/PrivateFiles.h"
#include "core/QuilletError.h"
#include "services/ZipFunctions.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace quillet {
namespace {

// One error for every archive failure; libzip's own detail is not passed on.
QuilletError archiveError() {
    return QuilletError(QuilletError::Kind::State,
                        QStringLiteral("Failed to create export archive."));
}

// Deleter for unique_ptr, so the target source is released on every exit from encodeArchive,
// whether by return or by throw.
struct SourceFree {
    void operator()(zip_source_t* source) const { ZipFunctions::get().sourceFree(source); }
};

// Adds one entry whose bytes libzip copies out of `bytes` when the archive is closed.
bool addEntry(zip_t* archive, const QByteArray& name, const QByteArray& bytes) {
    const ZipFunctions& zip = ZipFunctions::get();
    zip_source_t* source =
        zip.sourceBuffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source)
        return false;
    // ZIP_FL_OVERWRITE lets a later entry of the same name replace an earlier one instead of
    // failing. When fileAdd fails the archive has not taken the source, so it is freed here; on
    // success the archive owns it.
    if (zip.fileAdd(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip.sourceFree(source);
        return false;
    }
    return true;
}

} // namespace

ExportFileService::Paths ExportFileService::Paths::system() {
    return Paths{[] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); },
                 [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); },
                 [](const char* name) {
                     return qEnvironmentVariable(name);
                 }};
}

ExportFileService::ExportFileService(const Clock& clock, Paths paths)
    : m_clock(clock)
    , m_paths(std::move(paths)) {
}

QByteArray ExportFileService::encodeArchive(const SyncDataExport& data) {
    // Every id is checked before any archive work starts, so an id that is not a plain file name
    // never shapes an entry path.
    for (const auto& [id, bytes] : data.images) {
        if (!isPlainFileName(id))
            throw QuilletError(QuilletError::Kind::Argument,
                               QStringLiteral("An exported image id must be a plain file name"));
    }
    const ZipFunctions& zip = ZipFunctions::get();
    zip_error_t error;
    zip.errorInit(&error);
    // A buffer source created empty grows as the archive writes into it; `error` serves only this
    // call and is released right after.
    std::unique_ptr<zip_source_t, SourceFree> target(zip.sourceBufferCreate(nullptr, 0, 0, &error));
    zip.errorFini(&error);
    if (!target)
        throw archiveError();
    zip.sourceKeep(target.get()); // read back after the archive is closed
    // ZIP_TRUNCATE treats the buffer as a new, empty archive.
    zip_t* archive = zip.openFromSource(target.get(), ZIP_TRUNCATE, nullptr);
    if (!archive)
        throw archiveError();
    const std::string manifest = data.toManifestJsonString();
    // manifestBytes must stay alive until zip.close below, where the entries' bytes are read; the
    // image bytes in `data` live for the whole call.
    const QByteArray manifestBytes(manifest.data(), qsizetype(manifest.size()));
    bool ok = addEntry(archive, QByteArrayLiteral("clips.json"), manifestBytes);
    for (const auto& [id, bytes] : data.images) {
        // Once one entry fails, the rest are skipped and the failure is handled after the loop,
        // where the archive is discarded.
        if (ok)
            ok = addEntry(
                archive, (QStringLiteral("images/") + id + QStringLiteral(".png")).toUtf8(), bytes);
    }
    // zip.close is the step that writes the whole archive into target; discard drops a half-built
    // archive without writing it.
    if (!ok || zip.close(archive) != 0) {
        zip.discard(archive);
        throw archiveError();
    }
    zip_stat_t stat;
    // The finished size comes from stat, and the source must be opened before it can be read.
    if (zip.sourceStat(target.get(), &stat) != 0 || zip.sourceOpen(target.get()) != 0)
        throw archiveError();
    QByteArray out(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip.sourceRead(target.get(), out.data(), stat.size);
    zip.sourceClose(target.get());
    // A short read, or an archive of no bytes, is reported like any other failure.
    if (read != zip_int64_t(stat.size) || out.isEmpty())
        throw archiveError();
    return out;
}

QString ExportFileService::fileName() const {
    const DateTime::Civil c = m_clock.nowUtc().civil();
    // Every part but the year is zero-padded to two digits, so month 3 and second 7 come out as
    // "03" and "07".
    return QStringLiteral("quillet_export_%1-%2-%3_%4-%5-%6.zip")
        .arg(c.year)
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.day, 2, 10, QLatin1Char('0'))
        .arg(c.hour, 2, 10, QLatin1Char('0'))
        .arg(c.minute, 2, 10, QLatin1Char('0'))
        .arg(c.second, 2, 10, QLatin1Char('0'));
}

// Tries the platform's Downloads folder first, then a "Downloads" folder under HOME or, failing
// that, USERPROFILE, and last the documents folder. The first two are created when missing, with
// mkpath's result unchecked; the documents folder is returned as given and may be empty.
QString ExportFileService::resolveDownloadsDirectory() const {
    const QString downloads = m_paths.downloadsDir();
    if (!downloads.isEmpty()) {
        QDir().mkpath(downloads);
        return downloads;
    }
    QString home = m_paths.environment("HOME");
    if (home.isEmpty())
        home = m_paths.environment("USERPROFILE");
    if (!home.isEmpty()) {
        const QString folder = QDir(home).filePath(QStringLiteral("Downloads"));
        QDir().mkpath(folder);
        return folder;
    }
    return m_paths.documentsDir();
}

QString ExportFileService::saveSyncExportZip(const SyncDataExport& data) const {
    // Encoding comes first, so a refused id or a failed archive throws before any folder is
    // created.
    const QByteArray bytes = encodeArchive(data);
    const QString path = QDir(resolveDownloadsDirectory()).filePath(fileName());
    // The archive holds the decrypted history: the owner's alone.
    QString error;
    if (!PrivateFiles::write(path, bytes, &error)) {
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("Could not write %1: %2").arg(path, error));
    }
    return path;
}

} // namespace quillet

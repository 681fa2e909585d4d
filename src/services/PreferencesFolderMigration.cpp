/*
 * Moves preferences kept as one file each in an old folder into the INI settings file, then
 * deletes the files that were handled. The folder is listed once, and that list serves both the
 * move and the removals. The values and the migrated mark go into the settings file in a single
 * commit, and `contents` is updated only after that commit succeeds, so the in-memory view never
 * runs ahead of the disk.
 */
#include "services/PreferencesFolderMigration.h"

#include "services/LegacyPreferencesFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace quillet {

void PreferencesFolderMigration::run(const QString& folder, const QString& file,
                                     IniPreferencesFile::Contents& contents) {
    if (!QFileInfo(folder).isDir())
        return;
    // While part of the settings file cannot be read, writing to it could lose that part, so the
    // folder stays the only copy and nothing is touched.
    if (!contents.unreadable.isEmpty()) {
        qWarning().noquote() << "The preferences in" << folder
                             << "stay there until the settings file can be read:"
                             << contents.unreadable;
        return;
    }
    const std::vector<LegacyPreferencesFolder::File> files = LegacyPreferencesFolder::files(folder);
    // A file already marked migrated means an earlier run committed but stopped before cleanup, so
    // only the removals below remain.
    if (!contents.migrated) {
        QSettings settings(file, QSettings::IniFormat);
        std::vector<std::pair<QString, PreferencesStore::Value>> moved;
        for (const LegacyPreferencesFolder::File& old : files) {
            if (!old.value) {
                qWarning().noquote()
                    << "The preference file" << old.path
                    << (old.opened ? "is damaged and is left out"
                                   : "could not be read and is left in its folder");
                continue;
            }
            // A value the settings file holds already was set after this folder was written.
            if (contents.entries.contains(old.key))
                continue;
            IniPreferencesFile::put(settings, old.key, *old.value);
            moved.emplace_back(old.key, *old.value);
        }
        IniPreferencesFile::markMigrated(settings);
        // On failure neither `contents` nor the folder changes, so the next start tries the move
        // again.
        if (const QString error = IniPreferencesFile::commit(settings); !error.isEmpty()) {
            qWarning().noquote() << "The preferences in" << folder
                                 << "could not be moved into the settings file:" << error;
            return;
        }
        for (auto& [key, value] : moved)
            contents.entries[key] = {std::move(value), {}};
        contents.migrated = true;
    }
    for (const LegacyPreferencesFolder::File& old : files) {
        // A file that was never opened is kept, which also stops the folder from being removed
        // below.
        if (old.opened)
            QFile::remove(old.path);
    }
    for (const QString& stale : LegacyPreferencesFolder::staleTemporaries(folder))
        QFile::remove(stale);
    // Left in place when it holds anything else.
    QDir().rmdir(folder);
}

} // namespace quillet

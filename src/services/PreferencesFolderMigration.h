#pragma once

#include "services/IniPreferencesFile.h"

namespace quillet {

// Moves what earlier versions kept in a folder of one file per preference into the settings
// file, at the first start of this version.
class PreferencesFolderMigration final {
public:
    PreferencesFolderMigration() = delete;

    // Does nothing when `folder` does not exist. Otherwise, unless `contents` (the settings file
    // `file` as read) is marked migrated already: every readable file's value that the settings
    // file does not hold yet goes into it, together with the mark, in one atomic and durable
    // write, and into `contents`. Only then are the old files and the folder removed. Killed at
    // any moment, the next run finishes the work: every value is in the folder, in the settings
    // file, or in both.
    static void run(const QString& folder, const QString& file,
                    IniPreferencesFile::Contents& contents);
};

} // namespace quillet

#pragma once

#include "services/PreferencesStore.h"

#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

namespace quillet {

// The folder of one file per preference that earlier versions kept: "<key>.pref", a "QPRF"
// header and the value. It is only read: once, when its values move into the settings file
// (PreferencesFolderMigration), and by `quillet history` before that move.
class LegacyPreferencesFolder final {
public:
    using Value = PreferencesStore::Value;

    LegacyPreferencesFolder() = delete;

    struct File {
        QString key;
        QString path;
        std::optional<Value> value; // empty when it could not be opened, or is damaged
        bool opened = false;        // opened but without a value: damaged
    };
    // Every preference file of the folder, read. Files of other names are left out.
    static std::vector<File> files(const QString& directory);
    // What a write interrupted by a crash left behind: never a current value.
    static QStringList staleTemporaries(const QString& directory);

    // Reads one value without touching anything in the folder; nothing when it has no such
    // file. A file that cannot be read is a Storage error; a key that cannot name a file, an
    // Argument error.
    static std::optional<Value> readOnly(const QString& directory, const QString& key);
    // Reads one preference file's bytes (kept alive by `owner`); nothing when they are damaged.
    static std::optional<Value> decodeFile(std::string_view file,
                                           std::shared_ptr<const void> owner);
};

} // namespace quillet

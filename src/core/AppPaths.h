#pragma once

#include <QString>

namespace quillet {

// Where Quillet keeps its files, following the XDG base directories.
class AppPaths final {
public:
    // $XDG_DATA_HOME/quillet: history images and other data.
    static QString dataDir();
    // $XDG_CONFIG_HOME/quillet/quillet.conf: the settings file, the preferences store.
    static QString settingsFile();
    // $XDG_CONFIG_HOME/quillet/preferences: one file per preference, as earlier versions kept
    // them; moved into the settings file at the first start.
    static QString legacyPreferencesDir();
    // The folder of image files of image entries.
    static QString imageFolder();
    // The database holding the clipboard history.
    static QString historyDatabase();
    // A folder only this user can reach, for the instance lock and the command socket.
    static QString runtimeDir();
};

} // namespace quillet

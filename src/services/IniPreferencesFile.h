#pragma once

#include "services/PreferencesStore.h"

#include <map>

class QSettings;

namespace quillet {

// The settings file, in Qt's INI format through QSettings. A value sits in the section of its
// type, under the key's own name:
//
//   [General]
//   migrated_from_preferences_folder=true
//   [booleans]
//   multi_device_sync_enabled=false
//   [integers]
//   retention_days=30
//   [string_lists]
//   paste_key_rules=xterm, "konsole=shift+insert"
//   [strings]
//   passphrase_hint=1234
//
// An integer is decimal, a boolean "true" or "false", a text is Qt's escaped string (in double
// quotes when it holds "," ";" or "=", "\n" for a line break), a list is Qt's list of such texts
// separated by commas ("@Invalid()" for none). Where a value sits decides its type, so the text
// "1234" above stays a text and a list of one item stays a list. A value that its section's type
// cannot read (a text with a comma outside quotes reads as a list), or a key in two sections,
// is read as a Format error.
class IniPreferencesFile final {
public:
    using Value = PreferencesStore::Value;

    IniPreferencesFile() = delete;

    // One key as stored: its value, or why it cannot be read as its section's type.
    struct Entry {
        Value value;
        QString problem; // when not empty: unreadable, completes "The stored value of "key" …"
    };
    struct Contents {
        std::map<QString, Entry> entries;
        bool migrated = false; // it holds what the earlier preferences folder held
        bool damaged = false;  // Qt met lines it could not parse (a write leaves them out)
        QString unreadable;    // when not empty: the file exists but could not be read
    };

    // Reads the file without changing anything; a missing file reads as empty.
    static Contents read(const QString& path);

    // Puts one key's value into `settings` under its type's section, out of every other one, or
    // removes the key when `value` is empty. Returns whether that changes anything.
    static bool put(QSettings& settings, const QString& key, const std::optional<Value>& value);
    static void markMigrated(QSettings& settings);
    // Writes the changes `settings` holds (at least one): the file replaced atomically and flushed,
    // then its folder flushed, so that the write survives a crash once this returns. The file (and
    // a folder made for it) is readable by the owner only. Returns the error, empty on success.
    static QString commit(QSettings& settings);

    // Removes the temporary files that a write killed between writing and renaming left
    // behind: "<file>.XXXXXX", never the file itself nor QSettings' "<file>.lock".
    static void removeStaleTemporaries(const QString& path);
};

} // namespace quillet

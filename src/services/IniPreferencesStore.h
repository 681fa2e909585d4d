#pragma once

#include "services/IniPreferencesFile.h"

#include <QThreadPool>

#include <map>
#include <mutex>

namespace quillet {

// The preferences in one settings file (IniPreferencesFile: Qt's INI format through QSettings).
// The file is read once, when the store is made; reads are answered from what it held and what
// was set since. Writes go to the file on a writer thread of their own, each replacing the file
// atomically and completing once that is durable; changes that queue up behind a write are
// written together, once, and complete together.
class IniPreferencesStore final : public PreferencesStore {
public:
    // `legacyFolder`, when given, is where earlier versions kept one file per preference: its
    // values are moved into the settings file first (PreferencesFolderMigration).
    explicit IniPreferencesStore(QString file, const QString& legacyFolder = {});
    ~IniPreferencesStore() override;

    std::optional<Value> value(const QString& key) const override;
    QCoro::Task<> setValue(const QString& key, Value value) override;
    QCoro::Task<> remove(const QString& key) override;

    const QString& file() const { return m_file; }

    // Reads one value as a store opened on these paths would, without changing anything: also
    // while another process writes the file, and before the folder's values were moved.
    static std::optional<Value> readOnly(const QString& file, const QString& legacyFolder,
                                         const QString& key);

private:
    QCoro::Task<> enqueue(QString key, std::optional<Value> value);
    QString runWrite(quint64 generation);

    QString m_file;
    QString m_unreadable; // why the file could not be read when the store was made
    QThreadPool m_writer;
    mutable std::mutex m_mutex;
    std::map<QString, IniPreferencesFile::Entry> m_entries;
    std::map<QString, std::optional<Value>> m_unwritten; // empty value: remove the key
    quint64 m_generation = 0;                            // of the newest change
    quint64 m_writtenThrough = 0;                        // newest change the last write held
    QString m_lastError;                                 // of the last write; empty on success
};

} // namespace quillet

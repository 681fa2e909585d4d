#pragma once

#include "services/PreferencesStore.h"

#include <QThreadPool>

#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace quillet {

// Preferences kept as one file per key in a folder. Every write replaces its file atomically
// (temporary file, flush to disk, rename, flush the folder), on a writer thread of its own, so a
// crash at any moment leaves either the old or the new value. Writes of one key that queue up
// behind each other are coalesced: the newest value is written once and completes them all.
class FilePreferencesStore final : public PreferencesStore {
public:
    explicit FilePreferencesStore(QString directory);
    ~FilePreferencesStore() override;

    std::optional<Value> value(const QString& key) const override;
    QCoro::Task<> setValue(const QString& key, Value value) override;
    QCoro::Task<> remove(const QString& key) override;

    const QString& directory() const { return m_directory; }

    // Reads one value from the folder of a store that another process may be writing, without
    // touching anything there. Throws as value() does.
    static std::optional<Value> readOnly(const QString& directory, const QString& key);
    // Reads one preference file's bytes (kept alive by `owner`); nothing when they are damaged.
    static std::optional<Value> decodeFile(std::string_view file,
                                           std::shared_ptr<const void> owner);

private:
    struct Pending {
        quint64 generation = 0;
        std::optional<Value> value; // empty: remove the key
    };
    struct Written {
        quint64 generation = 0;
        QString error; // empty when the write succeeded
    };

    QCoro::Task<> enqueue(QString key, std::optional<Value> value);
    QString runWrite(const QString& key, quint64 generation);
    QString pathFor(const QString& key) const;
    static QString pathIn(const QString& directory, const QString& key);
    static std::optional<Value> readFile(const QString& path);
    void removeStaleTemporaries() const;

    QString m_directory;
    QThreadPool m_writer;
    mutable std::mutex m_mutex;
    quint64 m_generation = 0;
    std::map<QString, Pending> m_pending;
    std::map<QString, Written> m_written;
};

} // namespace quillet

/*
 * Keeps the preferences of one settings file in memory and writes changes back on a single writer
 * thread. The constructor removes stale temporaries, reads the file once, runs the folder
 * migration on what it read, and then keeps the entries. value() answers from those entries under
 * m_mutex. setValue and remove both go through enqueue. enqueue updates the entries at once,
 * records the change in m_unwritten under a new generation, and queues runWrite. A runWrite whose
 * generation an earlier write already covered returns that write's error and does not write again.
 */
#include "services/IniPreferencesStore.h"

#include "core/QuilletError.h"
#include "services/LegacyPreferencesFolder.h"
#include "services/PreferencesFolderMigration.h"

#include <QDebug>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace quillet {
namespace {

void requirePlainKey(const QString& key) {
    if (!PreferencesStore::isPlainKey(key))
        throw QuilletError(QuilletError::Kind::Argument, QStringLiteral("Invalid preference key"));
}

std::optional<PreferencesStore::Value> valueOf(const QString& key,
                                               const IniPreferencesFile::Entry& entry) {
    // An entry that did not fit its section's type stays in the map and fails only when that key
    // is asked for, so other keys still read.
    if (!entry.problem.isEmpty())
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("The stored value of \"%1\" %2").arg(key, entry.problem));
    return entry.value;
}

} // namespace

IniPreferencesStore::IniPreferencesStore(QString file, const QString& legacyFolder)
    : m_file(std::move(file)) {
    // One thread runs writes in queue order, which the generation check in runWrite relies on. An
    // expiry of -1 keeps that thread alive while idle.
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);
    IniPreferencesFile::removeStaleTemporaries(m_file);
    IniPreferencesFile::Contents contents = IniPreferencesFile::read(m_file);
    if (contents.damaged)
        qWarning().noquote() << "The settings file" << m_file
                             << "has lines that cannot be read; they are left out";
    // The migration gets the freshly read contents before they are moved into the members.
    if (!legacyFolder.isEmpty())
        PreferencesFolderMigration::run(legacyFolder, m_file, contents);
    m_unreadable = std::move(contents.unreadable);
    m_entries = std::move(contents.entries);
}

IniPreferencesStore::~IniPreferencesStore() {
    m_writer.waitForDone();
}

std::optional<PreferencesStore::Value> IniPreferencesStore::value(const QString& key) const {
    requirePlainKey(key);
    std::lock_guard lock(m_mutex);
    if (auto it = m_entries.find(key); it != m_entries.end())
        return valueOf(key, it->second);
    // With an unreadable file the absence of an entry proves nothing, so the read error is raised,
    // except while the key has a change waiting in m_unwritten.
    if (!m_unreadable.isEmpty() && !m_unwritten.contains(key))
        throw QuilletError(QuilletError::Kind::Storage, m_unreadable);
    return std::nullopt;
}

std::optional<PreferencesStore::Value> IniPreferencesStore::readOnly(const QString& file,
                                                                     const QString& legacyFolder,
                                                                     const QString& key) {
    requirePlainKey(key);
    const IniPreferencesFile::Contents contents = IniPreferencesFile::read(file);
    if (!contents.unreadable.isEmpty())
        throw QuilletError(QuilletError::Kind::Storage, contents.unreadable);
    if (auto it = contents.entries.find(key); it != contents.entries.end())
        return valueOf(key, it->second);
    // The file's own entry wins. The legacy folder is consulted only while the file does not
    // record that it was migrated.
    if (contents.migrated || legacyFolder.isEmpty())
        return std::nullopt;
    return LegacyPreferencesFolder::readOnly(legacyFolder, key);
}

QCoro::Task<> IniPreferencesStore::setValue(const QString& key, Value value) {
    return enqueue(key, std::move(value));
}

QCoro::Task<> IniPreferencesStore::remove(const QString& key) {
    return enqueue(key, std::nullopt);
}

QCoro::Task<> IniPreferencesStore::enqueue(QString key, std::optional<Value> value) {
    requirePlainKey(key);
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_generation;
        if (value)
            m_entries.insert_or_assign(key, IniPreferencesFile::Entry{*value, {}});
        else
            m_entries.erase(key);
        // A second change of the same key before the write replaces the first. An empty optional
        // records a removal.
        m_unwritten.insert_or_assign(key, std::move(value));
    }
    // The lambda captures this; the destructor's waitForDone keeps the store alive until queued
    // writes end.
    auto write = QtConcurrent::run(&m_writer, [this, generation] { return runWrite(generation); });
    const QString error = co_await write;
    if (!error.isEmpty())
        throw QuilletError(QuilletError::Kind::Storage, error);
}

// Example: changes 1, 2 and 3 are queued behind a running write. The run for 1 swaps out all three
// and sets through to 3, so the runs for 2 and 3 find m_writtenThrough at 3 and return its error
// without touching the file.
QString IniPreferencesStore::runWrite(quint64 generation) {
    std::map<QString, std::optional<Value>> changes;
    quint64 through = 0;
    {
        std::lock_guard lock(m_mutex);
        // Writes run in the order they were queued: the last one written held this change.
        if (m_writtenThrough >= generation)
            return m_lastError;
        changes.swap(m_unwritten);
        // Read under the same lock as the swap, so through names exactly the changes taken.
        through = m_generation;
    }
    QString error;
    {
        QSettings settings(m_file, QSettings::IniFormat);
        bool changed = false;
        for (const auto& [key, value] : changes)
            changed = IniPreferencesFile::put(settings, key, value) || changed;
        // When no put changes anything, for instance when a value equals what the file holds,
        // nothing is committed and error stays empty.
        if (changed)
            error = IniPreferencesFile::commit(settings);
    }
    std::lock_guard lock(m_mutex);
    if (!error.isEmpty()) {
        // Written again with the next change; a newer change of the same key replaces it.
        for (auto& [key, value] : changes)
            m_unwritten.try_emplace(key, std::move(value));
    }
    // Set on failure too, so runs waiting on these generations report this error instead of
    // writing again.
    m_writtenThrough = through;
    m_lastError = error;
    return error;
}

} // namespace quillet

#pragma once

#include "services/HistoryStore.h"

#include <QHash>
#include <QStringList>

#include <map>
#include <vector>

namespace quillet::testing {

// The history store in memory, kept as the real one keeps it (oldest first here). Tests can make
// reads or writes fail and count the writes.
class FakeHistoryStore final : public HistoryStore {
public:
    void readParts(int parts,
                   const std::function<void(int part, std::string_view json)>& visit) override;
    bool legacyImported() const override { return m_legacyImported; }
    bool reopen() override { return !failReads; }
    QCoro::Task<> apply(HistoryChanges changes) override;

    // Stores entries (newest first, as the list shows them) without counting a write.
    void seed(const QStringList& newestFirstJson);
    // The stored forms, newest first.
    QStringList stored() const;

    bool failReads = false;
    bool failWrites = false;
    int writes = 0;

private:
    void store(const StoredHistoryEntry& entry);
    std::map<qint64, StoredHistoryEntry> m_rows; // by position: oldest first
    QHash<QString, qint64> m_positions;
    qint64 m_nextPosition = 1;
    bool m_legacyImported = false;
};

} // namespace quillet::testing

#pragma once

#include "services/HistoryStore.h"

#include <QHash>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace quillet::testing {

// The history store in memory, kept as the real one keeps it (oldest first here), each entry in
// its JSON form so that tests can seed rows that cannot be read. Tests can make reads or writes
// fail and count the writes.
class FakeHistoryStore final : public HistoryStore {
public:
    qint64 readParts(int parts,
                     const std::function<void(int part, ClipboardItem item)>& visit) override;
    // Not slowed by whileReading: the newest entries come at once, as a short query's do.
    void readNewest(int count, const std::function<void(ClipboardItem item)>& visit) override;
    bool legacyImported() const override { return m_legacyImported; }
    bool reopen() override { return !failReads; }
    QCoro::Task<> apply(HistoryChanges changes) override;
    QHash<QString, SyncMark> readSyncMarks(const QString& target) override {
        return m_marks.value(target);
    }
    QCoro::Task<> writeSyncMarks(QString target, std::vector<SyncMark> marks) override;
    QList<SyncErasure> readSyncErasures() override;
    QCoro::Task<> addSyncErasures(std::vector<SyncErasure> erasures) override;
    QCoro::Task<> forgetSyncErasures(QStringList ids) override;
    std::optional<qint64> readSyncInStep(const QString& target) override {
        return m_inStep.contains(target) ? std::optional<qint64>(m_inStep.value(target))
                                         : std::nullopt;
    }
    QCoro::Task<> writeSyncInStep(QString target, qint64 micros) override {
        m_inStep.insert(target, micros);
        co_return;
    }

    QStringList readSyncChanges() override { return {m_changes.cbegin(), m_changes.cend()}; }
    QCoro::Task<> forgetSyncChanges(QStringList ids) override;

    // Moves every full view written down this far into the past (a device away that long).
    void ageViews(qint64 micros) {
        for (qint64& at : m_inStep)
            at -= micros;
    }
    // Stores entries (newest first, as the list shows them) without counting a write.
    void seed(const QStringList& newestFirstJson);
    // The stored forms, newest first.
    QStringList stored() const;

    bool failReads = false;
    bool failWrites = false;
    // A write that fails with an error that is not a QuilletError.
    bool throwUnexpected = false;
    int writes = 0;
    // Runs on the reading thread before a read hands out its rows (a slow disk, say).
    std::function<void()> whileReading;

private:
    struct Row {
        QString id;
        std::string json; // the entry's JSON form, or anything seeded
    };
    void store(const Row& row);
    std::map<qint64, Row> m_rows; // by position: oldest first
    QHash<QString, qint64> m_positions;
    qint64 m_nextPosition = 1;
    bool m_legacyImported = false;
    QHash<QString, QHash<QString, SyncMark>> m_marks; // by target, then entry id
    std::map<QString, SyncErasure> m_erasures;
    QHash<QString, qint64> m_inStep;
    std::set<QString> m_changes;
};

} // namespace quillet::testing

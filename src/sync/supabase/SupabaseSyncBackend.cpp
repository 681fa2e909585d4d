/*
 * Carries out the sync backend's calls on the hosted project's REST and realtime services,
 * fetching the shared client from SupabaseInitializer at the moment of each call. supabaseRows
 * builds and parses the rows, and ownRows limits every read, delete and update to the user's rows.
 * Batched writes split their lists into kBatchRows pieces. Errors that name a missing column or
 * table become an outdated-setup error or count as nothing to do, depending on the call. The
 * watches pair a uniquely named realtime channel with a loader for the full list.
 */
#include "sync/supabase/SupabaseSyncBackend.h"

#include "core/Clock.h"
#include "core/QuilletError.h"
#include "sync/supabase/SupabaseBoardStream.h"
#include "sync/supabase/SupabaseClipStream.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseRealtimeChannel.h"
#include "sync/supabase/SupabaseRestClient.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseServiceError.h"

#include <QAtomicInt>

#include <QCoreApplication>

namespace quillet {
namespace {

const QString kClips = QStringLiteral("clips");
const QString kDevices = QStringLiteral("devices");
const QString kBoards = QStringLiteral("boards");

// The user's rows, newest first by `orderColumn`; the key breaks ties so that pages of a long
// list neither repeat nor skip rows.
QUrlQuery ownRows(const QString& userId, const QString& orderColumn = {}, const QString& key = {}) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user_id"), postgrestFilter("eq", userId));
    if (!orderColumn.isEmpty()) {
        // ownRows(uid, "updated_at", "id") gives order=updated_at.desc.nullslast,id.asc, where
        // nullslast places rows with a null in the column after all dated ones. Without an
        // orderColumn, the key is ignored.
        query.addQueryItem(QStringLiteral("order"), orderColumn +
                                                        QStringLiteral(".desc.nullslast,") + key +
                                                        QStringLiteral(".asc"));
    }
    return query;
}

const QString kHorizons = QStringLiteral("clip_horizons");

QByteArray dumped(const nlohmann::ordered_json& json) {
    return QByteArray::fromStdString(json.dump());
}

// The answers of a project whose setup SQL predates a column or table that is asked for: an
// unknown column of a write or a filter, an unknown table.
bool isOutdatedSetup(const QuilletError& error) {
    static const QStringList codes{QStringLiteral("PGRST204"), QStringLiteral("42703"),
                                   QStringLiteral("PGRST205"), QStringLiteral("42P01")};
    return codes.contains(error.code());
}

// `what` cannot sync ("Deletions", "Boards").
[[noreturn]] void throwOutdated(const char* what) {
    // The kOutdatedCode code lets callers tell this error from other service errors. For example,
    // "Boards" yields "Boards cannot sync: the project was set up…".
    throw QuilletError(QuilletError::Kind::Service,
                       QStringLiteral("%1 cannot sync: the project was set up for an earlier "
                                      "version of Quillet. Run the setup SQL from Settings "
                                      "\u2192 Guides again in the project's SQL editor.")
                           .arg(QLatin1String(what)),
                       QString::fromLatin1(SyncBackend::kOutdatedCode));
}

} // namespace

QCoro::Task<> initializeSupabaseFrom(SyncBackendConfig config) {
    const auto* supabase = std::get_if<SupabaseSyncConfig>(&config);
    // Other backend configurations are refused before the initializer is reached.
    if (!supabase) {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("Expected SupabaseSyncConfig"));
    }
    auto initialize = SupabaseInitializer::initialize(*supabase);
    co_await initialize;
}

QCoro::Task<> SupabaseSyncBackend::initialize(SyncBackendConfig config) {
    // Not a coroutine itself: it hands back the task, which owns the moved config.
    return initializeSupabaseFrom(std::move(config));
}

QCoro::Task<> SupabaseSyncBackend::upsertClip(QString userId, SyncRecord record) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    auto upsert = rest.upsert(kClips, dumped(supabaseRows::clipRow(userId, record)), {});
    co_await upsert;
}

QCoro::Task<> SupabaseSyncBackend::upsertClips(QString userId, QList<SyncRecord> records) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    // Rows with and without a blob path share one request: name every column.
    const QString columns = QStringLiteral("\"id\",\"user_id\",\"origin_device_id\",\"created_at\","
                                           "\"updated_at\",\"type\",\"ciphertext\",\"blob_path\","
                                           "\"public_meta\"");
    // Builds one batch and starts its request. records and rest are captured by reference and live
    // as long as the coroutine's frame.
    const auto batchAt = [&](qsizetype start) {
        auto batch = nlohmann::ordered_json::array();
        const qsizetype end = std::min<qsizetype>(records.size(), start + kBatchRows);
        for (qsizetype i = start; i < end; ++i)
            batch.push_back(supabaseRows::clipRow(userId, records[i]));
        return rest.upsert(kClips, dumped(batch), {}, columns);
    };
    // The next batch is built and sent while the service stores the one before.
    std::optional<QCoro::Task<>> running;
    // With a kBatchRows of 100, 250 records start batches at 0, 100 and 200, the last holding 50.
    // Each earlier request is awaited only after the next one has been started, so at most two are
    // outstanding.
    for (qsizetype start = 0; start < records.size(); start += kBatchRows) {
        auto next = batchAt(start);
        if (running)
            co_await *running;
        running.emplace(std::move(next));
    }
    // Awaits the last batch; an empty list sends no request at all.
    if (running)
        co_await *running;
}

QCoro::Task<QList<SyncRecord>> SupabaseSyncBackend::fetchAllClips(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    auto select =
        rest.select(kClips, ownRows(userId, QStringLiteral("updated_at"), QStringLiteral("id")));
    const nlohmann::json rows = co_await select;
    QList<SyncRecord> records;
    records.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& row : rows)
        records.append(supabaseRows::recordFromRow(row));
    co_return records;
}

std::unique_ptr<ClipWatch> SupabaseSyncBackend::watchClips(QString userId) {
    SupabaseClient& client = SupabaseInitializer::client();
    // One counter serves all clip watches, so each channel gets a distinct name such as
    // public:clips:0, then public:clips:1. fetchAndAddRelaxed keeps the names distinct across
    // threads.
    static QAtomicInt counter;
    auto channel = client.realtime().channel(
        QStringLiteral("public:clips:%1").arg(counter.fetchAndAddRelaxed(1)),
        SupabaseClipStream::bindings(userId));
    // QPointer turns null when the client object is destroyed, so a loader that outlives a
    // replaced client throws a State error instead of using it.
    QPointer<SupabaseClient> owner(&client);
    // The lambda has no co_await, so it is not a coroutine: the throw happens when it is called,
    // and otherwise it returns the select's task unawaited.
    auto loader = [owner, userId]() -> QCoro::Task<nlohmann::json> {
        if (!owner) {
            throw QuilletError(QuilletError::Kind::State,
                               QStringLiteral("The sync service client was replaced"));
        }
        return owner->rest().select(
            kClips, ownRows(userId, QStringLiteral("updated_at"), QStringLiteral("id")));
    };
    return std::make_unique<SupabaseClipStream>(std::move(channel), std::move(loader));
}

QCoro::Task<> SupabaseSyncBackend::deleteExpired(QString userId, DateTime cutoff) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    QUrlQuery filters = ownRows(userId);
    // Deletes by updated_at alone, so tombstones older than the cutoff go too, and the
    // clips_pruned trigger then records their erasure in the horizon.
    filters.addQueryItem(QStringLiteral("updated_at"),
                         postgrestFilter("lt", cutoff.toUtc().toIsoString()));
    auto remove = rest.remove(kClips, std::move(filters));
    co_await remove;
}

QCoro::Task<> SupabaseSyncBackend::eraseClips(QString userId, QList<SyncRecord> tombstones) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    // erased_at is written and blob_path is left out; for tombstones, the write trigger clears
    // blob_path anyway.
    const QString columns = QStringLiteral("\"id\",\"user_id\",\"origin_device_id\",\"created_at\","
                                           "\"updated_at\",\"type\",\"ciphertext\",\"public_meta\","
                                           "\"erased_at\"");
    // Batches here go one after another, each awaited before the next is built.
    for (qsizetype start = 0; start < tombstones.size(); start += kBatchRows) {
        auto batch = nlohmann::ordered_json::array();
        const qsizetype end = std::min<qsizetype>(tombstones.size(), start + kBatchRows);
        for (qsizetype i = start; i < end; ++i)
            batch.push_back(supabaseRows::clipRow(userId, tombstones[i]));
        auto upsert = rest.upsert(kClips, dumped(batch), {}, columns);
        try {
            co_await upsert;
        } catch (const QuilletError& e) {
            // A project without erased_at rejects the column, and this is reported as deletions
            // needing the newer setup.
            if (isOutdatedSetup(e))
                throwOutdated("Deletions");
            throw;
        }
    }
}

QCoro::Task<> SupabaseSyncBackend::pruneErasures(QString userId, DateTime cutoff) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    QUrlQuery filters = ownRows(userId);
    // Only tombstones match, since an lt comparison is never true for a null erased_at. The delete
    // fires clips_pruned, which moves the horizon to the newest erasure removed.
    filters.addQueryItem(QStringLiteral("erased_at"),
                         postgrestFilter("lt", cutoff.toUtc().toIsoString()));
    auto remove = rest.remove(kClips, std::move(filters));
    try {
        co_await remove;
    } catch (const QuilletError& e) {
        // A project without tombstones has none to prune.
        if (!isOutdatedSetup(e))
            throw;
    }
}

QCoro::Task<std::optional<DateTime>> SupabaseSyncBackend::erasureHorizon(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    auto select = rest.select(kHorizons, ownRows(userId));
    nlohmann::json rows;
    try {
        rows = co_await select;
    } catch (const QuilletError& e) {
        // A project without the table has pruned nothing.
        if (!isOutdatedSetup(e))
            throw;
        co_return std::nullopt;
    }
    std::optional<DateTime> newest;
    // The table keys rows by user, so at most one row is expected. The loop still keeps the newest
    // parsable time and skips missing, non-string or unparsable values, answering nothing when
    // none remains.
    for (const auto& row : rows) {
        const auto at = row.find("erased_before");
        if (at == row.end() || !at->is_string())
            continue;
        const auto parsed = DateTime::parseIso(std::string_view(at->get_ref<const std::string&>()));
        if (parsed && (!newest || newest->isBefore(*parsed)))
            newest = parsed->toUtc();
    }
    co_return newest;
}

QCoro::Task<QList<SyncBoardRecord>> SupabaseSyncBackend::fetchBoards(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    auto select = rest.select(kBoards, ownRows(userId));
    nlohmann::json rows;
    try {
        rows = co_await select;
    } catch (const QuilletError& e) {
        // Unlike pruning, a missing boards table is an error the user must act on, not an empty
        // list.
        if (isOutdatedSetup(e))
            throwOutdated("Boards");
        throw;
    }
    QList<SyncBoardRecord> boards;
    for (const auto& row : rows)
        boards.append(supabaseRows::boardFromRow(row));
    co_return boards;
}

QCoro::Task<> SupabaseSyncBackend::upsertBoards(QString userId, QList<SyncBoardRecord> boards) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    for (qsizetype start = 0; start < boards.size(); start += kBatchRows) {
        auto batch = nlohmann::ordered_json::array();
        const qsizetype end = std::min<qsizetype>(boards.size(), start + kBatchRows);
        for (qsizetype i = start; i < end; ++i)
            batch.push_back(supabaseRows::boardRow(userId, boards[i]));
        auto upsert = rest.upsert(kBoards, dumped(batch), {});
        try {
            co_await upsert;
        } catch (const QuilletError& e) {
            if (isOutdatedSetup(e))
                throwOutdated("Boards");
            throw;
        }
    }
}

std::unique_ptr<BoardWatch> SupabaseSyncBackend::watchBoards(QString userId) {
    SupabaseClient& client = SupabaseInitializer::client();
    static QAtomicInt counter;
    // A counter of its own, separate from the clips' one, names each board channel.
    auto channel = client.realtime().channel(
        QStringLiteral("public:boards:%1").arg(counter.fetchAndAddRelaxed(1)),
        SupabaseBoardStream::bindings(userId));
    QPointer<SupabaseClient> owner(&client);
    auto loader = [owner, userId]() -> QCoro::Task<nlohmann::json> {
        if (!owner) {
            throw QuilletError(QuilletError::Kind::State,
                               QStringLiteral("The sync service client was replaced"));
        }
        // Boards are loaded without an order.
        return owner->rest().select(kBoards, ownRows(userId));
    };
    return std::make_unique<SupabaseBoardStream>(std::move(channel), std::move(loader));
}

QCoro::Task<> SupabaseSyncBackend::registerDevice(QString appVersion, QString deviceId,
                                                  QString platform, QString userId) {
    SupabaseClient& client = SupabaseInitializer::client();
    // last_seen_at comes from the client's clock at registration.
    const auto row =
        supabaseRows::deviceRow(userId, deviceId, platform, appVersion, client.clock().nowUtc());
    // Conflicts are resolved on user_id,device_id, the table's primary key, so registering again
    // updates the device's row instead of failing.
    auto upsert = client.rest().upsert(kDevices, dumped(row), QStringLiteral("user_id,device_id"));
    co_await upsert;
}

QCoro::Task<QList<SyncDevice>> SupabaseSyncBackend::fetchDevices(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    // The most recently seen device comes first, with device_id breaking ties.
    auto select = rest.select(
        kDevices, ownRows(userId, QStringLiteral("last_seen_at"), QStringLiteral("device_id")));
    const nlohmann::json rows = co_await select;
    QList<SyncDevice> devices;
    // fromRow takes ordered JSON, so each row is converted.
    for (const auto& row : rows)
        devices.append(SyncDevice::fromRow(nlohmann::ordered_json(row)));
    co_return devices;
}

namespace {

const QString kWorkspaces = QStringLiteral("workspaces");

// The answer of a project whose setup made no `workspaces` table (or granted it to nobody).
bool lacksWorkspaces(const QuilletError& error) {
    return error.code() == QLatin1String("PGRST205") || error.code() == QLatin1String("42P01") ||
           error.code() == QLatin1String("42501");
}

QCoro::Task<std::optional<SyncWorkspace>> readWorkspace(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    // At most one row exists per user, so the first row is the record.
    auto select = rest.selectFirst(kWorkspaces, ownRows(userId), 1);
    const nlohmann::json rows = co_await select;
    if (rows.empty())
        co_return std::nullopt;
    co_return SyncWorkspace::fromRow(rows.front());
}

} // namespace

QCoro::Task<SyncBackend::WorkspaceAnswer> SupabaseSyncBackend::fetchWorkspace(QString userId) {
    WorkspaceAnswer answer;
    try {
        auto read = readWorkspace(userId);
        // kept is set only when the read succeeded. A missing or ungranted table leaves kept and
        // workspace at their initial values. Callers can therefore tell a project with no place
        // for the record from a user with no record yet.
        answer.workspace = co_await read;
        answer.kept = true;
    } catch (const QuilletError& e) {
        if (!lacksWorkspaces(e))
            throw;
    }
    co_return answer;
}

QCoro::Task<SyncWorkspace> SupabaseSyncBackend::createWorkspace(QString userId,
                                                                SyncWorkspace workspace) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    try {
        // The stored record is read back below rather than returned as given, so the caller gets
        // what the project holds. That would be an earlier record if the insert leaves an existing
        // row in place.
        auto insert = rest.insertIfAbsent(kWorkspaces, dumped(workspace.toRow(userId)));
        co_await insert;
    } catch (const QuilletError& e) {
        if (!lacksWorkspaces(e))
            throw;
        throw QuilletError(
            QuilletError::Kind::State,
            QCoreApplication::translate("quillet::SupabaseSyncBackend",
                                        "This project keeps no workspace record yet. Run the "
                                        "setup SQL of the guide again in the Supabase SQL "
                                        "editor, then try again."),
            QStringLiteral("setup_outdated"));
    }
    auto read = readWorkspace(userId);
    const std::optional<SyncWorkspace> stored = co_await read;
    // A successful insert followed by an empty read is reported as an unreadable answer.
    if (!stored)
        throw supabaseMalformedAnswer(SupabaseService::Rest,
                                      QStringLiteral("the workspace record was not kept"));
    co_return *stored;
}

QCoro::Task<> SupabaseSyncBackend::finishWorkspaceMigration(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    // Writes only migrating, the one column the setup grants for update.
    auto update = rest.update(kWorkspaces, dumped({{"migrating", false}}), ownRows(userId));
    co_await update;
}

QCoro::Task<bool> SupabaseSyncBackend::hasClips(QString userId) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    QUrlQuery filters = ownRows(userId);
    // Asks for the id column and one row, since existence is all that is needed.
    filters.addQueryItem(QStringLiteral("select"), QStringLiteral("id"));
    auto select = rest.selectFirst(kClips, std::move(filters), 1);
    const nlohmann::json rows = co_await select;
    co_return !rows.empty();
}

QCoro::Task<bool> SupabaseSyncBackend::rewrapClip(QString userId, QString id, DateTime updatedAt,
                                                  QString ciphertext) {
    SupabaseRestClient& rest = SupabaseInitializer::client().rest();
    QUrlQuery filters = ownRows(userId);
    // Matching updated_at exactly makes this a compare-and-set: if the clip changed since it was
    // read, no row matches.
    filters.addQueryItem(QStringLiteral("id"), postgrestFilter("eq", id));
    filters.addQueryItem(QStringLiteral("updated_at"),
                         postgrestFilter("eq", updatedAt.toUtc().toIsoString()));
    auto update =
        rest.update(kClips, dumped({{"ciphertext", ciphertext.toStdString()}}), std::move(filters));
    // co_await binds tighter than >, so this compares the update's reported row count with zero. A
    // nonzero count means the clip was rewrapped; zero means it was newer or gone.
    co_return co_await update > 0;
}

} // namespace quillet

#pragma once

#include <QString>

#include <exception>

namespace quillet {

// What the screens show of the sync layer: the text of a failed step and the setup SQL of the
// hosted backend, without reaching into a backend's own code.
class SyncTexts final {
public:
    SyncTexts() = delete;

    // The text shown for a failure: a QuilletError's message, otherwise what().
    static QString errorText(const std::exception& error);

    // The blocks of SQL a user runs in their own project to prepare it for sync. Every block may
    // be run again.
    enum class SetupSql {
        Grants,          // the two tables granted to signed-in users
        Schema,          // tables, index and row-level security
        Realtime,        // the clips table in the realtime publication
        Bucket,          // the private blob bucket
        StoragePolicies, // who may read and write which blobs
        Workspaces,      // the account's record of how its key is derived
        All              // every block in order, one empty line between them
    };
    // The block exactly as the setup guide copies it.
    static QString setupSql(SetupSql block);
};

} // namespace quillet

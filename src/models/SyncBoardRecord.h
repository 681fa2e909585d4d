#pragma once

#include "core/DateTime.h"

#include <QString>

#include <optional>

namespace quillet {

// One board as a backend stores it. Its label, colour and place are in the clear, as entries'
// public metadata carries them for the boards they are pinned to. A tombstone (`erasedAt` set)
// keeps only the id and the times, and stays one.
struct SyncBoardRecord {
    QString id;
    QString label;
    quint32 color = 0;
    qint64 sortOrder = 0;
    // When the board last changed, on the device that changed it: the newer change wins.
    DateTime updatedAt;
    std::optional<DateTime> erasedAt;

    bool isErased() const { return erasedAt.has_value(); }
    bool operator==(const SyncBoardRecord& other) const = default;
};

} // namespace quillet

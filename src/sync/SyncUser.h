#pragma once

#include <QString>

#include <optional>

namespace quillet {

// The signed-in account; its id owns every stored record, device row and blob path.
struct SyncUser {
    QString id;
    std::optional<QString> email;
    bool operator==(const SyncUser& other) const = default;
};

// Sign-in input.
struct SyncCredentials {
    QString email;
    QString password;
};

} // namespace quillet

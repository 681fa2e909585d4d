#pragma once

#include "sync/crypto/CryptoService.h"

namespace quillet::fuzz {

// One workspace key for every run, derived once.
inline const WorkspaceKey& fuzzKey() {
    static const WorkspaceKey key =
        CryptoService().deriveWorkspaceKey(QStringLiteral("fuzzing passphrase"));
    return key;
}

} // namespace quillet::fuzz

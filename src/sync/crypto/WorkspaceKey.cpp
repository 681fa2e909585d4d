/*
 * Holds the 32 key bytes and zeroes them with explicit_bzero whenever they leave an object, on
 * destruction or on a move.
 */
#include "sync/crypto/WorkspaceKey.h"

#include <algorithm>
#include <cstring>

namespace quillet {

WorkspaceKey::WorkspaceKey(const unsigned char (&bytes)[kSize]) {
    std::copy(std::begin(bytes), std::end(bytes), m_bytes.begin());
}

WorkspaceKey::WorkspaceKey(WorkspaceKey&& other) noexcept
    : m_bytes(other.m_bytes) {
    other.wipe();
}

WorkspaceKey& WorkspaceKey::operator=(WorkspaceKey&& other) noexcept {
    // Without this check, moving a key onto itself would wipe the key it is meant to keep.
    if (this != &other) {
        m_bytes = other.m_bytes;
        other.wipe();
    }
    return *this;
}

WorkspaceKey::~WorkspaceKey() {
    wipe();
}

void WorkspaceKey::wipe() {
    explicit_bzero(m_bytes.data(), m_bytes.size());
}

bool WorkspaceKey::operator==(const WorkspaceKey& other) const {
    // In constant time, as a comparison of secrets should be.
    unsigned char difference = 0;
    // OR-s the differences of all 32 bytes with no early exit, so the time taken does not depend
    // on where two keys differ.
    for (size_t i = 0; i < kSize; ++i)
        difference |= m_bytes[i] ^ other.m_bytes[i];
    return difference == 0;
}

} // namespace quillet

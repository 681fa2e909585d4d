#include "sync/crypto/WorkspaceKey.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace quillet {

WorkspaceKey::WorkspaceKey(const unsigned char (&bytes)[kSize]) {
    std::copy(std::begin(bytes), std::end(bytes), m_bytes.begin());
}

WorkspaceKey::WorkspaceKey(WorkspaceKey&& other) noexcept
    : m_bytes(other.m_bytes) {
    other.wipe();
}

WorkspaceKey& WorkspaceKey::operator=(WorkspaceKey&& other) noexcept {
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
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

bool WorkspaceKey::operator==(const WorkspaceKey& other) const {
    return CRYPTO_memcmp(m_bytes.data(), other.m_bytes.data(), kSize) == 0;
}

} // namespace quillet

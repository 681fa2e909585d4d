#pragma once

#include <array>
#include <cstddef>

namespace quillet {

// The 32-byte AES-256 key all devices derive from the same passphrase. Held only in memory and
// wiped when released; it can be moved but not copied.
class WorkspaceKey final {
public:
    static constexpr std::size_t kSize = 32;

    WorkspaceKey() = default;
    explicit WorkspaceKey(const unsigned char (&bytes)[kSize]);
    WorkspaceKey(const WorkspaceKey&) = delete;
    WorkspaceKey& operator=(const WorkspaceKey&) = delete;
    WorkspaceKey(WorkspaceKey&& other) noexcept;
    WorkspaceKey& operator=(WorkspaceKey&& other) noexcept;
    ~WorkspaceKey();

    const unsigned char* data() const { return m_bytes.data(); }
    bool operator==(const WorkspaceKey& other) const;

private:
    void wipe();
    std::array<unsigned char, kSize> m_bytes{};
};

} // namespace quillet

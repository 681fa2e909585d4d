#pragma once

#include <QString>

#include <optional>

namespace quillet {

// A physical key, identified by its USB HID usage code (usage page in the upper 16 bits, usage
// id in the lower 16). Only keys in the known table can be made.
class PhysicalKey final {
public:
    static std::optional<PhysicalKey> fromUsageCode(quint32 usageCode);
    // The layout-level key identifier that older stored shortcuts carry ("keyId").
    static std::optional<PhysicalKey> fromLogicalId(quint64 logicalId);
    // The key name of the oldest stored form ("keyCode"), compared without regard to case.
    static std::optional<PhysicalKey> fromName(QStringView name);

    static PhysicalKey keyT();
    static PhysicalKey escape();

    quint32 usageCode() const { return m_usageCode; }
    QString name() const;
    // The label shown in shortcut texts; "Unknown" for keys without one.
    QString label() const;

    bool operator==(const PhysicalKey& other) const = default;

private:
    explicit PhysicalKey(quint32 usageCode)
        : m_usageCode(usageCode) {}
    quint32 m_usageCode;
};

// Usage codes of the modifier keys and of a few keys the program names.
namespace usage {
constexpr quint32 kKeyboardPage = 0x00070000;
constexpr quint32 kKeyT = kKeyboardPage | 0x17;
constexpr quint32 kEscape = kKeyboardPage | 0x29;
constexpr quint32 kCapsLock = kKeyboardPage | 0x39;
constexpr quint32 kControlLeft = kKeyboardPage | 0xE0;
constexpr quint32 kShiftLeft = kKeyboardPage | 0xE1;
constexpr quint32 kAltLeft = kKeyboardPage | 0xE2;
constexpr quint32 kMetaLeft = kKeyboardPage | 0xE3;
constexpr quint32 kControlRight = kKeyboardPage | 0xE4;
constexpr quint32 kShiftRight = kKeyboardPage | 0xE5;
constexpr quint32 kAltRight = kKeyboardPage | 0xE6;
constexpr quint32 kMetaRight = kKeyboardPage | 0xE7;
constexpr quint32 kFn = 0x00000012;
} // namespace usage

} // namespace quillet

#pragma once

#include "models/HotKeyRecord.h"
#include "models/ModifierKey.h"
#include "models/PhysicalKey.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace quillet {

// One keyboard shortcut: a physical key and an ordered list of modifiers.
class AppHotkey final {
public:
    AppHotkey(PhysicalKey key, std::vector<ModifierKey> modifiers);

    // T with [meta, shift]: the default open-overlay shortcut.
    static AppHotkey defaultOverlay();
    // Escape without modifiers: the default close shortcuts.
    static AppHotkey escape();

    const PhysicalKey& key() const { return m_key; }
    const std::vector<ModifierKey>& modifiers() const { return m_modifiers; }

    HotKeyRecord toHotKey() const;
    static AppHotkey fromHotKey(const HotKeyRecord& record);

    nlohmann::ordered_json toJson() const;
    QString toJsonString() const;
    // Errors of kind Format for a record that cannot be read (code "invalid_keyboard_key" for an
    // unknown key).
    static AppHotkey fromJson(const nlohmann::ordered_json& json);
    // A missing or empty text gives the fallback; anything else must be a readable record.
    static AppHotkey fromJsonString(const std::optional<QString>& text,
                                    const AppHotkey& fallback = defaultOverlay());

    bool isValidForApp() const;
    bool isValidForGlobal() const;
    QString displayLabel() const;

    bool operator==(const AppHotkey& other) const = default;
    std::size_t hash() const;

private:
    PhysicalKey m_key;
    std::vector<ModifierKey> m_modifiers;
};

} // namespace quillet

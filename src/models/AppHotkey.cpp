/*
 * Models a shortcut as one physical key plus an ordered list of modifiers. It converts between
 * that model and HotKeyRecord, and between it and JSON. Reading accepts the oldest form (a
 * "keyCode" name) and the newer "key" object, which may hold "keyId" and/or "usageCode". Writing
 * always produces the newer form through toHotKey. Every read failure is thrown as a Format
 * QuilletError, and unknown keys carry the code "invalid_keyboard_key".
 */
#include "models/AppHotkey.h"

#include "core/QuilletError.h"
#include "core/Uuid.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

QuilletError invalidKey() {
    return QuilletError(QuilletError::Kind::Format, QStringLiteral("Invalid keyboard key"),
                        QStringLiteral("invalid_keyboard_key"));
}

QuilletError formatError(const QString& message) {
    return QuilletError(QuilletError::Kind::Format, message);
}

// Used only to build error text, for example "meta, shift, …" in kAllModifierKeys order.
QString supportedModifierNames() {
    QStringList names;
    for (ModifierKey key : kAllModifierKeys)
        names << modifierKeyName(key);
    return names.join(QStringLiteral(", "));
}

// A missing or null "modifiers" means no modifiers. Any entry that is not a string is echoed in
// the error through its JSON dump, so 3 is reported as "3".
std::vector<ModifierKey> readModifiers(const nlohmann::ordered_json& json) {
    std::vector<ModifierKey> modifiers;
    const auto it = json.find("modifiers");
    if (it == json.end() || it->is_null())
        return modifiers;
    if (!it->is_array())
        throw formatError(QStringLiteral("\"modifiers\" must be a list of names"));
    for (const auto& entry : *it) {
        const QString name = entry.is_string() ? QString::fromStdString(entry.get<std::string>())
                                               : QString::fromStdString(entry.dump());
        const auto key = entry.is_string() ? modifierKeyFromName(name) : std::nullopt;
        if (!key) {
            throw formatError(QStringLiteral("Invalid modifier \"%1\"; supported values: %2")
                                  .arg(name, supportedModifierNames()));
        }
        modifiers.push_back(*key);
    }
    return modifiers;
}

PhysicalKey readKey(const nlohmann::ordered_json& keyObject) {
    if (!keyObject.is_object())
        throw invalidKey();
    // An unsigned "keyId" the PhysicalKey table knows wins. Otherwise reading falls through to
    // "usageCode", so an unknown id with a valid usage code still loads.
    if (const auto id = keyObject.find("keyId");
        id != keyObject.end() && id->is_number_unsigned()) {
        if (auto key = PhysicalKey::fromLogicalId(id->get<quint64>()))
            return *key;
    }
    const auto code = keyObject.find("usageCode");
    // The usage code must lie in 0..0xFFFFFFFF before it is narrowed to quint32. Without this
    // check, 0x100000004 would wrap to 4 and name the wrong key.
    if (code == keyObject.end() || !code->is_number_integer() || code->get<qint64>() < 0 ||
        code->get<qint64>() > 0xFFFFFFFFLL)
        throw invalidKey();
    if (auto key = PhysicalKey::fromUsageCode(static_cast<quint32>(code->get<qint64>())))
        return *key;
    throw invalidKey();
}

} // namespace

AppHotkey::AppHotkey(PhysicalKey key, std::vector<ModifierKey> modifiers)
    : m_key(key)
    , m_modifiers(std::move(modifiers)) {
}

AppHotkey AppHotkey::defaultOverlay() {
    return AppHotkey(PhysicalKey::keyT(), {ModifierKey::Meta, ModifierKey::Shift});
}

AppHotkey AppHotkey::escape() {
    return AppHotkey(PhysicalKey::escape(), {});
}

HotKeyRecord AppHotkey::toHotKey() const {
    // Each call makes a new random identifier, so two records of the same shortcut differ in
    // identifier. The scope is always System.
    return HotKeyRecord{randomUuid(), m_key, m_modifiers, HotKeyRecord::Scope::System};
}

AppHotkey AppHotkey::fromHotKey(const HotKeyRecord& record) {
    return AppHotkey(record.key, record.modifiers);
}

nlohmann::ordered_json AppHotkey::toJson() const {
    const HotKeyRecord record = toHotKey();
    nlohmann::ordered_json json;
    json["identifier"] = record.identifier.toStdString();
    // Only the usage code is written, never a keyId. Reading it back therefore always takes the
    // "usageCode" path of readKey.
    json["key"] = {{"usageCode", record.key.usageCode()}};
    auto modifiers = nlohmann::ordered_json::array();
    for (ModifierKey m : record.modifiers)
        modifiers.push_back(modifierKeyName(m).toStdString());
    json["modifiers"] = std::move(modifiers);
    json["scope"] = "system";
    return json;
}

QString AppHotkey::toJsonString() const {
    return QString::fromStdString(toJson().dump());
}

AppHotkey AppHotkey::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object())
        throw formatError(QStringLiteral("A shortcut must be a JSON object"));
    // The oldest form names its key with a "keyCode" string.
    if (const auto code = json.find("keyCode"); code != json.end() && code->is_string()) {
        const auto key = PhysicalKey::fromName(QString::fromStdString(code->get<std::string>()));
        if (!key)
            throw invalidKey();
        return AppHotkey(*key, readModifiers(json));
    }
    const auto keyObject = json.find("key");
    if (keyObject == json.end())
        throw invalidKey();
    // The identifier and scope are left empty because fromHotKey keeps only the key and the
    // modifiers.
    return fromHotKey(HotKeyRecord{{}, readKey(*keyObject), readModifiers(json), {}});
}

AppHotkey AppHotkey::fromJsonString(const std::optional<QString>& text, const AppHotkey& fallback) {
    // Only a missing or empty text falls back. Text that is not JSON becomes the same Format error
    // as a non-object.
    if (!text || text->isEmpty())
        return fallback;
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text->toStdString());
    } catch (const nlohmann::json::exception&) {
        throw formatError(QStringLiteral("A shortcut must be a JSON object"));
    }
    return fromJson(json);
}

bool AppHotkey::isValidForApp() const {
    for (ModifierKey m : m_modifiers) {
        // A shortcut is rejected when one of its modifiers is the very key it fires on, as
        // modifierHasPhysicalKey decides from the usage code.
        if (modifierHasPhysicalKey(m, m_key.usageCode()))
            return false;
    }
    return true;
}

bool AppHotkey::isValidForGlobal() const {
    // A global shortcut also needs at least one modifier, so a bare Escape is valid only inside
    // the app.
    return !m_modifiers.empty() && isValidForApp();
}

QString AppHotkey::displayLabel() const {
    QStringList parts;
    for (ModifierKey m : m_modifiers)
        parts << modifierKeyWord(m);
    parts << m_key.label();
    return parts.join(QStringLiteral(" + "));
}

std::size_t AppHotkey::hash() const {
    // The hash follows modifier order just as operator== does, so [Meta, Shift] and [Shift, Meta]
    // differ. For key k and modifiers [a, b], the hash is (k*31 + a + 1)*31 + b + 1. The +1 makes
    // even a modifier whose value is 0 change the hash.
    std::size_t h = m_key.usageCode();
    for (ModifierKey m : m_modifiers)
        h = h * 31 + static_cast<std::size_t>(m) + 1;
    return h;
}

} // namespace quillet

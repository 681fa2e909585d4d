#pragma once

#include "models/ModifierKey.h"
#include "models/PhysicalKey.h"

#include <QString>

#include <vector>

namespace quillet {

// The record the global hotkey registrar works with.
struct HotKeyRecord {
    enum class Scope { System, InApp };

    QString identifier;
    PhysicalKey key;
    std::vector<ModifierKey> modifiers;
    Scope scope = Scope::System;
};

} // namespace quillet

#pragma once

#include <QString>

#include <optional>

namespace quillet {

// The chosen sync backend; the stored form is the bare name.
enum class SyncBackendType { None, Supabase, Custom };

QString syncBackendTypeName(SyncBackendType type);
std::optional<SyncBackendType> syncBackendTypeFromName(QStringView name);

} // namespace quillet

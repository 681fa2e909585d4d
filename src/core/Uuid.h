#pragma once

#include <QString>

#include <functional>

namespace quillet {

// Produces identifiers; the default gives random version-4 UUID text without braces.
using UuidGenerator = std::function<QString()>;

QString randomUuid();

} // namespace quillet

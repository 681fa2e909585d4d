#pragma once

#include <QString>

namespace quillet {

// Whether outside text (a record id) can be used as a file or archive entry name as it stands:
// not empty, not "." or "..", and without "/", "\" or NUL, so it cannot leave its folder.
bool isPlainFileName(const QString& name);

} // namespace quillet

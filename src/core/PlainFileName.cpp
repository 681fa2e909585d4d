/*
 * Rejects empty names, dot segments, and names holding either slash or a NUL character.
 */
#include "core/PlainFileName.h"

namespace quillet {

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

} // namespace quillet

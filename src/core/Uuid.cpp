/*
 * Produces random UUID text through QUuid, without the surrounding braces.
 */
#include "core/Uuid.h"

#include <QUuid>

namespace quillet {

QString randomUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace quillet

/*
 * Stores a boolean and emits changed only when setValue receives a different value.
 */
#include "core/ObservableFlag.h"

namespace quillet {

ObservableFlag::ObservableFlag(bool initial, QObject* parent)
    : QObject(parent)
    , m_value(initial) {
}

void ObservableFlag::setValue(bool value) {
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT changed(value);
}

} // namespace quillet

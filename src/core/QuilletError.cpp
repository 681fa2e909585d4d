/*
 * Builds the error with its kind, message and code, and works out the what() text once. After
 * that, what() only returns a pointer into the stored string.
 */
#include "core/QuilletError.h"

namespace quillet {

QuilletError::QuilletError(Kind kind, QString message, QString code)
    : m_kind(kind)
    , m_message(std::move(message))
    , m_code(std::move(code))
    , m_what((kindName(kind) + QStringLiteral(": ") + m_message).toStdString()) {
}

QString QuilletError::kindName(Kind kind) {
    switch (kind) {
    case Kind::State:
        return QStringLiteral("state");
    case Kind::Argument:
        return QStringLiteral("argument");
    case Kind::Unimplemented:
        return QStringLiteral("unimplemented");
    case Kind::Format:
        return QStringLiteral("format");
    case Kind::Service:
        return QStringLiteral("service");
    case Kind::Storage:
        return QStringLiteral("storage");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("unknown");
}

} // namespace quillet

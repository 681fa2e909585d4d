#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quillet {

// The one error type of the program. The message is what the user sees where a screen shows it.
class QuilletError final : public std::exception {
public:
    enum class Kind { State, Argument, Unimplemented, Format, Service, Storage };

    QuilletError(Kind kind, QString message, QString code = {});

    Kind kind() const noexcept { return m_kind; }
    const QString& message() const noexcept { return m_message; }
    // A short machine-readable code, when the error has one (for example "invalid_keyboard_key").
    const QString& code() const noexcept { return m_code; }
    const char* what() const noexcept override { return m_what.c_str(); }

    static QString kindName(Kind kind);

private:
    Kind m_kind;
    QString m_message;
    QString m_code;
    std::string m_what;
};

} // namespace quillet

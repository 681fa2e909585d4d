#pragma once

#include <QByteArray>

namespace localbase {

// scrypt password hashes: "scrypt$N$r$p$<salt>$<hash>" (base64 parts).
class PasswordHash final {
public:
    static QByteArray make(const QByteArray& password);
    static bool matches(const QByteArray& password, const QByteArray& stored);
    // Random bytes from OpenSSL.
    static QByteArray randomBytes(int count);
};

} // namespace localbase

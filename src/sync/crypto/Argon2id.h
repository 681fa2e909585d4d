#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace quillet {

// Argon2id (RFC 9106, version 1.3) through Debian's libargon2, loaded when a key is first derived
// with it: a program that never syncs does not load the library.
class Argon2id final {
public:
    struct Parameters {
        quint32 memoryKiB = 0;
        quint32 iterations = 0;
        quint32 parallelism = 0;
        bool operator==(const Parameters& other) const = default;
    };

    Argon2id() = delete;

    // `length` bytes of tag; `secret` and `ad` are the optional inputs K and X of the RFC. A
    // QuilletError of kind Service when the library is missing or refuses the parameters.
    static QByteArray derive(QByteArrayView password, QByteArrayView salt,
                             const Parameters& parameters, int length, QByteArrayView secret = {},
                             QByteArrayView ad = {});
};

} // namespace quillet

#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillet {

// Files and folders that only their owner may read: screenshots, decrypted exports.
class PrivateFiles final {
public:
    PrivateFiles() = delete;
    // Creates the folder with its missing parents; the folder itself is made owner-only.
    static bool makeFolder(const QString& path);
    // Replaces the file atomically with the bytes, readable and writable by the owner only.
    // False with `error` set when it could not be written.
    static bool write(const QString& path, QByteArrayView bytes, QString* error);
};

} // namespace quillet

#include "core/PrivateFiles.h"

#include <QDir>
#include <QSaveFile>

namespace quillet {

bool PrivateFiles::makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool PrivateFiles::write(const QString& path, QByteArrayView bytes, QString* error) {
    QSaveFile file(path);
    // The temporary file is made owner-only before a byte is written; the rename keeps that.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
                         file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace quillet

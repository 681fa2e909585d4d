/*
 * Turns launching at login on or off by writing or deleting a desktop entry file in the autostart
 * directory; whether the file exists is the whole state. The entry is named after the application
 * id and runs the configured command, quoted for the Exec key.
 */
#include "nativehost/XdgAutostartChannel.h"

#include "core/AppIdentity.h"
#include "core/QuilletError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillet {
namespace {

// Quotes one argument for the Exec key of a desktop entry.
QString quoteExecArgument(const QString& arg) {
    // Backslash is escaped first, so the backslashes added before the other characters are not
    // doubled again. Example: a$b"c becomes "a\$b\"c".
    QString quoted = arg;
    for (const char* c : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
    // A lone % would start a field code in an Exec value; doubling it keeps it literal, so 50%
    // becomes 50%%.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

XdgAutostartChannel::XdgAutostartChannel(QString command, QString autostartDir)
    : m_command(std::move(command))
    , m_autostartDir(std::move(autostartDir)) {
    // Only an empty argument picks the per-user config directory; any other directory is used as
    // given.
    if (m_autostartDir.isEmpty()) {
        m_autostartDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/autostart");
    }
}

QString XdgAutostartChannel::entryPath() const {
    return m_autostartDir + QLatin1Char('/') + AppIdentity::applicationId() +
           QStringLiteral(".desktop");
}

QCoro::Task<std::optional<bool>> XdgAutostartChannel::isEnabled() {
    // Only existence is read; the entry's contents are not checked.
    co_return QFile::exists(entryPath());
}

QCoro::Task<> XdgAutostartChannel::setEnabled(bool enabled) {
    if (!enabled) {
        QFile file(entryPath());
        // A missing file already means disabled, so only a failed removal throws.
        if (file.exists() && !file.remove()) {
            throw QuilletError(
                QuilletError::Kind::Storage,
                QStringLiteral("Could not remove the autostart entry: %1").arg(file.errorString()));
        }
        co_return;
    }
    // If the directory cannot be made, the open below fails and the error is thrown from there.
    QDir().mkpath(m_autostartDir);
    QSaveFile file(entryPath());
    const QString entry =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Quillet\n"
                       "Comment=Keep a searchable history of everything you copy\n"
                       "Exec=%1\n"
                       "Icon=%2\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=true\n")
            .arg(quoteExecArgument(m_command), AppIdentity::applicationId());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        throw QuilletError(
            QuilletError::Kind::Storage,
            QStringLiteral("Could not write the autostart entry: %1").arg(file.errorString()));
    }
}

} // namespace quillet

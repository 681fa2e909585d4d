#pragma once

#include "nativehost/LaunchAtStartupChannel.h"

#include <QString>

namespace quillet {

// The login item as an XDG autostart entry, ~/.config/autostart/<application id>.desktop, with
// the name and icon of the application's desktop entry.
class XdgAutostartChannel final : public LaunchAtStartupChannel {
public:
    // `autostartDir` empty: $XDG_CONFIG_HOME/autostart. `command`: the program the entry runs (the
    // installed `quillet` command; InstallLayout says where it is).
    explicit XdgAutostartChannel(QString command, QString autostartDir = {});

    QCoro::Task<std::optional<bool>> isEnabled() override;
    QCoro::Task<> setEnabled(bool enabled) override;

    QString entryPath() const;

private:
    QString m_command;
    QString m_autostartDir;
};

} // namespace quillet

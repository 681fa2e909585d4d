#pragma once

#include <QString>
#include <QStringList>

namespace quillet {

// What the command line asks for.
struct CommandLine {
    enum class Command { Run, Toggle, Settings, History, Sync, Help, Version, Invalid };

    Command command = Command::Run;
    bool json = false;
    // Why the arguments were refused (Invalid only).
    QString error;

    // `arguments` without the program name.
    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};

} // namespace quillet

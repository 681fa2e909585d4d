#include "app/CommandLine.h"

namespace quillet {

namespace {

CommandLine invalid(const QString& error) {
    CommandLine line;
    line.command = CommandLine::Command::Invalid;
    line.error = error;
    return line;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    if (arguments.isEmpty())
        return line;
    const QString& first = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (first == QLatin1String("-h") || first == QLatin1String("--help") ||
        first == QLatin1String("help")) {
        line.command = Command::Help;
    } else if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        line.command = Command::Version;
    } else if (first == QLatin1String("toggle")) {
        line.command = Command::Toggle;
    } else if (first == QLatin1String("settings")) {
        line.command = Command::Settings;
    } else if (first == QLatin1String("history") || first == QLatin1String("sync")) {
        line.command = first == QLatin1String("sync") ? Command::Sync : Command::History;
        for (const QString& arg : rest) {
            if (arg != QLatin1String("--json"))
                return invalid(QStringLiteral("unknown option for %1: %2").arg(first, arg));
            line.json = true;
        }
        return line;
    } else if (first.startsWith(QLatin1Char('-'))) {
        return invalid(QStringLiteral("unknown option: %1").arg(first));
    } else {
        return invalid(QStringLiteral("unknown command: %1").arg(first));
    }
    if (!rest.isEmpty())
        return invalid(QStringLiteral("%1 takes no arguments").arg(first));
    return line;
}

QString CommandLine::usage() {
    return QStringLiteral(
        "Usage: quillet [command]\n"
        "\n"
        "Quillet keeps a history of everything you copy.\n"
        "\n"
        "Commands:\n"
        "  (none)            start Quillet (does nothing when it already runs)\n"
        "  toggle            show or hide the clipboard strip of the running Quillet\n"
        "  settings          open the settings of the running Quillet\n"
        "  history [--json]  print the stored history, newest first (as JSON with --json)\n"
        "  sync [--json]     the running Quillet's sync status, account and devices\n"
        "\n"
        "Options:\n"
        "  -h, --help        show this help\n"
        "  -v, --version     show the version\n"
        "\n"
        "On a Wayland desktop Quillet runs through XWayland, where no program can grab a global\n"
        "shortcut: bind the command \"quillet toggle\" to a shortcut in your desktop's keyboard\n"
        "settings instead.\n");
}

} // namespace quillet

#include "app/CommandLine.h"

namespace quillet {

namespace {

CommandLine invalid(std::string error) {
    CommandLine line;
    line.command = CommandLine::Command::Invalid;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty())
        return line;
    const std::string& first = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (first == "-h" || first == "--help" || first == "help") {
        line.command = Command::Help;
    } else if (first == "-v" || first == "--version") {
        line.command = Command::Version;
    } else if (first == "toggle") {
        line.command = Command::Toggle;
    } else if (first == "settings") {
        line.command = Command::Settings;
    } else if (first == "history" || first == "sync") {
        line.command = first == "sync" ? Command::Sync : Command::History;
        for (const std::string& arg : rest) {
            if (arg != "--json")
                return invalid("unknown option for " + first + ": " + arg);
            line.json = true;
        }
        return line;
    } else if (first.starts_with('-')) {
        return invalid("unknown option: " + first);
    } else {
        return invalid("unknown command: " + first);
    }
    if (!rest.empty())
        return invalid(first + " takes no arguments");
    return line;
}

const char* CommandLine::usage() {
    return "Usage: quillet [command]\n"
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
           "On a Wayland desktop Quillet runs through XWayland, where no program can grab a "
           "global\n"
           "shortcut: bind the command \"quillet toggle\" to a shortcut in your desktop's "
           "keyboard\n"
           "settings instead.\n";
}

} // namespace quillet

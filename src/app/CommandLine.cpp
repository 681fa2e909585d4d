/*
 * Turns the command-line arguments (without the program name) into a CommandLine value, checking
 * each command's arguments so that a malformed line becomes an Invalid value with a message rather
 * than a request. parse dispatches on the first word and checks the remaining words with the small
 * helpers here. durationSeconds turns a pause duration into seconds, which parse stores as the
 * argument text. usage gives the help text.
 */
#include "app/CommandLine.h"

namespace quillet {

namespace {

// The longest pause: 366 days, or 31,622,400 seconds. durationSeconds caps both each number and
// the running total at it.
constexpr long long kMaxPauseSeconds = 366LL * 24 * 3600;

// Builds a refused line: only command and error are set, and the other fields keep their defaults.
CommandLine invalid(std::string error) {
    CommandLine line;
    line.command = CommandLine::Command::Invalid;
    line.error = std::move(error);
    return line;
}

bool isDigits(const std::string& text) {
    // At most nine digits, so any accepted text converts with std::stol without overflow
    // (999,999,999 fits a 32-bit long). The empty string is refused.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A position in the history: 1 for the newest entry.
bool isPosition(const std::string& text) {
    // Zero is digits but not a position, so "0" is refused here.
    return isDigits(text) && std::stol(text) >= 1;
}

// An entry's id as this program makes them (a UUID) or receives them: printable ASCII, no spaces.
bool isEntryId(const std::string& text) {
    // A leading '-' is refused, so an option such as "--json" is never taken for an id; 64 bytes
    // bounds the length.
    if (text.empty() || text.size() > 64 || text.front() == '-')
        return false;
    for (char c : text) {
        // Refuses spaces, control characters and every byte above '~'. A UTF-8 byte is refused
        // whether char is signed (it is negative and fails the first test) or unsigned (it fails
        // the second).
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

} // namespace

// Reads pairs of a number and a unit (s, m, h or d) from left to right and sums them: "1h30m"
// gives 1×3600 + 30×60 = 5400. A bare number ("90"), a bare unit ("h"), any other unit letter or a
// zero total ("0s") gives none.
std::optional<long long> CommandLine::durationSeconds(const std::string& text) {
    long long total = 0;
    size_t at = 0;
    if (text.empty())
        return std::nullopt;
    while (at < text.size()) {
        long long number = 0;
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            number = number * 10 + (text[at] - '0');
            // Checked at each digit, so the number stays at most 31,622,400; even multiplied by
            // 86400 (about 2.7×10^12) it fits a long long.
            if (number > kMaxPauseSeconds)
                return std::nullopt;
            ++at;
        }
        if (at == start || at == text.size())
            return std::nullopt; // a number without its unit, or a unit without its number
        switch (text[at++]) {
        case 's':
            break;
        case 'm':
            number *= 60;
            break;
        case 'h':
            number *= 3600;
            break;
        case 'd':
            number *= 86400;
            break;
        default:
            return std::nullopt;
        }
        total += number;
        // The total is capped after each pair: "300d70d" passes each number check but fails here
        // at 370 days.
        if (total > kMaxPauseSeconds)
            return std::nullopt;
    }
    // Non-negative numbers can only sum to zero here, e.g. "0m".
    if (total <= 0)
        return std::nullopt;
    return total;
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // An empty list is the Run command, which starts the program.
    if (arguments.empty())
        return line;
    const std::string& first = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Shared by the commands without arguments: any extra word refuses the line, e.g. "toggle now"
    // gives "toggle takes no arguments".
    const auto noArguments = [&](Command command) {
        if (!rest.empty())
            return invalid(first + " takes no arguments");
        line.command = command;
        return line;
    };
    if (first == "-h" || first == "--help" || first == "help") {
        return noArguments(Command::Help);
    } else if (first == "-v" || first == "--version") {
        return noArguments(Command::Version);
    } else if (first == "toggle") {
        return noArguments(Command::Toggle);
    } else if (first == "settings") {
        return noArguments(Command::Settings);
    } else if (first == "resume") {
        return noArguments(Command::Resume);
    } else if (first == "ignore-next") {
        return noArguments(Command::IgnoreNext);
    } else if (first == "history" || first == "sync") {
        line.command = first == "sync" ? Command::Sync : Command::History;
        // Options may repeat and come in any order. --now is accepted for sync only, so "history
        // --now" is refused.
        for (const std::string& arg : rest) {
            if (arg == "--json")
                line.json = true;
            else if (arg == "--now" && line.command == Command::Sync)
                line.now = true;
            else
                return invalid("unknown option for " + first + ": " + arg);
        }
        return line;
    } else if (first == "copy") {
        line.command = Command::Copy;
        if (rest.size() > 1)
            return invalid("copy takes one text (quote it), or - to read standard input");
        // No word, or "-", means the text comes from standard input, which CommandRequest::send
        // reads.
        if (rest.empty() || rest[0] == "-") {
            line.readsInput = true;
        } else if (rest[0].empty()) {
            return invalid("copy: the text is empty");
        } else {
            line.argument = rest[0];
        }
        return line;
    } else if (first == "get") {
        line.command = Command::Get;
        for (const std::string& arg : rest) {
            if (arg == "--json") {
                line.json = true;
            } else if (line.argument.empty() && isPosition(arg)) {
                line.argument = arg;
            } else {
                return invalid("get takes a position in the history (1 is the newest entry) and "
                               "optionally --json, not \"" +
                               arg + "\"");
            }
        }
        if (line.argument.empty())
            return invalid("get needs a position in the history: 1 is the newest entry");
        return line;
    } else if (first == "delete") {
        line.command = Command::Delete;
        // Text made of digits must be a position of at least 1; anything else must pass as an
        // entry id, so "0" and "-3" are both refused.
        if (rest.size() != 1 || (isDigits(rest[0]) ? !isPosition(rest[0]) : !isEntryId(rest[0])))
            return invalid("delete takes one position in the history (1 is the newest entry) or "
                           "one entry id");
        line.argument = rest[0];
        return line;
    } else if (first == "clear") {
        line.command = Command::Clear;
        for (const std::string& arg : rest) {
            // A repeated --all is accepted; any other word refuses the line.
            if (arg != "--all")
                return invalid("unknown option for clear: " + arg);
            line.all = true;
        }
        return line;
    } else if (first == "pause") {
        line.command = Command::Pause;
        if (rest.size() > 1)
            return invalid("pause takes at most one duration");
        // No duration means a pause until resumed, with an empty argument.
        if (rest.empty())
            return line;
        if (rest[0] == "tomorrow") {
            line.argument = "tomorrow";
            return line;
        }
        const std::optional<long long> seconds = durationSeconds(rest[0]);
        if (!seconds)
            return invalid("pause: \"" + rest[0] +
                           "\" is not a duration; give one like 30s, 15m, 1h, 1h30m or 2d (at "
                           "most 366d), or \"tomorrow\"");
        // Sent as plain seconds: "15m" becomes "900".
        line.argument = std::to_string(*seconds);
        return line;
    } else if (first.starts_with('-')) {
        return invalid("unknown option: " + first);
    }
    return invalid("unknown command: " + first);
}

// The help text is a string literal, valid for the whole run.
const char* CommandLine::usage() {
    return "Usage: quillet [command]\n"
           "\n"
           "Quillet keeps a history of everything you copy.\n"
           "\n"
           "Commands:\n"
           "  (none)             start Quillet (does nothing when it already runs)\n"
           "  toggle             show or hide the clipboard strip of the running Quillet\n"
           "  settings           open the settings of the running Quillet\n"
           "  history [--json]   print the stored history, newest first (as JSON with --json)\n"
           "  sync [--json] [--now]  the running Quillet's sync status, account and devices\n"
           "                     (--now: try to reach the sync service now, not at the next\n"
           "                     planned try, e.g. after restoring a paused project)\n"
           "\n"
           "  copy [TEXT|-]      put TEXT on the clipboard and in the history (no TEXT or -:\n"
           "                     read it from standard input)\n"
           "  get N [--json]     print the text of the Nth entry, 1 being the newest (--json:\n"
           "                     its stored form)\n"
           "  delete N|ID        delete the Nth entry, or the entry with that id\n"
           "  clear [--all]      delete every entry not pinned to a board (--all: every entry\n"
           "                     and the boards); asks no confirmation\n"
           "  pause [DURATION]   stop keeping copies until \"quillet resume\", or for DURATION\n"
           "                     (30s, 15m, 1h, 1h30m, 2d) or until tomorrow (\"tomorrow\")\n"
           "  resume             keep copies again\n"
           "  ignore-next        do not keep the next copy\n"
           "\n"
           "These commands are carried out by the running Quillet: when it does not run, they\n"
           "say so and exit with status 1. A malformed command exits with status 2.\n"
           "\n"
           "Options:\n"
           "  -h, --help         show this help\n"
           "  -v, --version      show the version\n"
           "\n"
           "On a Wayland desktop KDE Plasma and GNOME take Quillet's global shortcut through "
           "their\n"
           "GlobalShortcuts portal; elsewhere (sway, Hyprland) bind the command \"quillet "
           "toggle\"\n"
           "to a key in the compositor's configuration (Settings > Shortcuts shows the line).\n";
}

} // namespace quillet

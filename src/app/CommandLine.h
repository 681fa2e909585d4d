#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet {

// What the command line asks for. Plain C++ so that the small command program, which links no Qt,
// reads it the same way as the desktop program.
struct CommandLine {
    enum class Command {
        Run,
        Toggle,
        Settings,
        History,
        Sync,
        Copy,
        Get,
        Delete,
        Clear,
        Pause,
        Resume,
        IgnoreNext,
        Help,
        Version,
        Invalid
    };

    Command command = Command::Run;
    bool json = false;
    // Copy: the text (when not read from standard input); Get: the position; Delete: the
    // position or the entry's id; Pause: the seconds, "tomorrow", or empty for "until resumed".
    std::string argument;
    // Copy: the text comes from standard input.
    bool readsInput = false;
    // Clear: pinned entries and boards too.
    bool all = false;
    // Sync: try to reach the service now rather than at the planned retry.
    bool now = false;
    // Why the arguments were refused (Invalid only).
    std::string error;

    // `arguments` without the program name.
    static CommandLine parse(const std::vector<std::string>& arguments);
    static const char* usage();
    // "30s", "15m", "1h", "2d", "1h30m": the seconds (at most a year); none when malformed.
    static std::optional<long long> durationSeconds(const std::string& text);
};

} // namespace quillet

#pragma once

#include <string>
#include <vector>

namespace quillet {

// What the command line asks for. Plain C++ so that the small command program, which links no Qt,
// reads it the same way as the desktop program.
struct CommandLine {
    enum class Command { Run, Toggle, Settings, History, Sync, Help, Version, Invalid };

    Command command = Command::Run;
    bool json = false;
    // Why the arguments were refused (Invalid only).
    std::string error;

    // `arguments` without the program name.
    static CommandLine parse(const std::vector<std::string>& arguments);
    static const char* usage();
};

} // namespace quillet

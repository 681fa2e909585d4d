#pragma once

#include "app/CommandLine.h"

#include <string>

namespace quillet {

// The commands carried out by the running program (toggle, settings, sync): the request line is
// sent to its command socket and the answer's body printed. Plain C++, shared by the small command
// program and the desktop program.
class CommandRequest final {
public:
    CommandRequest() = delete;

    // Whether the command is one the running program carries out.
    static bool isRequest(const CommandLine& line);
    // Sends it and prints the outcome; the process's exit status.
    static int send(const std::string& socketPath, const CommandLine& line);
};

} // namespace quillet

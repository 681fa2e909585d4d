#pragma once

#include "app/CommandLine.h"

#include <cstdio>
#include <string>

namespace quillet {

// The commands carried out by the running program (toggle, settings, sync, copy, get, delete,
// clear, pause, resume, ignore-next): the request is sent to its command socket and the answer's
// body printed. Plain C++, shared by the small command program and the desktop program.
class CommandRequest final {
public:
    CommandRequest() = delete;

    // Whether the command is one the running program carries out.
    static bool isRequest(const CommandLine& line);
    // The request line sent for it ("pause 900").
    static std::string requestLine(const CommandLine& line);
    // Sends it (with `input`'s whole content, for a copy that reads standard input) and prints
    // the outcome; the process's exit status: 0 done, 1 not running or refused.
    static int send(const std::string& socketPath, const CommandLine& line,
                    std::FILE* input = stdin);
};

} // namespace quillet

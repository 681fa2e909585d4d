#include "app/CommandRequest.h"

#include "nativehost/InstanceClient.h"

#include <cstdio>

namespace quillet {

namespace {

const char* requestLine(const CommandLine& line) {
    switch (line.command) {
    case CommandLine::Command::Toggle:
        return "toggleOverlay";
    case CommandLine::Command::Settings:
        return "openSettings";
    case CommandLine::Command::Sync:
        return line.json ? "syncStatus" : "syncReport";
    default:
        return nullptr;
    }
}

} // namespace

bool CommandRequest::isRequest(const CommandLine& line) {
    return requestLine(line) != nullptr;
}

int CommandRequest::send(const std::string& socketPath, const CommandLine& line) {
    const bool sync = line.command == CommandLine::Command::Sync;
    const auto reply = InstanceClient(socketPath).send(requestLine(line));
    if (!reply) {
        std::fputs(sync ? "Quillet is not running, so it is not syncing. Start it with "
                          "\"quillet\" first.\n"
                        : "Quillet is not running. Start it with \"quillet\" first.\n",
                   stderr);
        return 1;
    }
    if (!reply->ok) {
        std::fprintf(stderr, "%s: %s\n",
                     sync ? "Quillet could not tell" : "Quillet could not do that",
                     reply->message.c_str());
        return 1;
    }
    std::fwrite(reply->body.data(), 1, reply->body.size(), stdout);
    return 0;
}

} // namespace quillet

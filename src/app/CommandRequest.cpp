/*
 * Sends a parsed command to the running program over its command socket and prints the answer.
 * requestLine maps each command the running program carries out to a request word plus its
 * arguments, and gives an empty line for every other command; isRequest uses that empty line to
 * tell the two apart. send builds the body for a copy, sends the line, and turns the answer into
 * output and an exit status.
 */
#include "app/CommandRequest.h"

#include "nativehost/InstanceClient.h"

#include <optional>

namespace quillet {

namespace {

// Everything `input` holds, up to one byte more than a request may carry; none when it cannot be
// read.
std::optional<std::string> readAll(std::FILE* input) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, input);
        text.append(buffer, got);
        // Stops as soon as the text passes the limit, returning the oversized text so that send
        // reports it as too large instead of reading all of it.
        if (text.size() > InstanceClient::kMaxBodyBytes)
            return text;
        // fread returns fewer bytes than asked only at the end of input or on an error, and ferror
        // tells the two apart.
        if (got < sizeof buffer)
            return std::ferror(input) ? std::nullopt : std::optional<std::string>(text);
    }
}

} // namespace

std::string CommandRequest::requestLine(const CommandLine& line) {
    using C = CommandLine::Command;
    switch (line.command) {
    case C::Toggle:
        return "toggleOverlay";
    case C::Settings:
        return "openSettings";
    case C::Sync:
        // "sync --json --now" gives "syncStatus now"; a plain "sync" gives "syncReport".
        return std::string(line.json ? "syncStatus" : "syncReport") + (line.now ? " now" : "");
    case C::Copy:
        return "copy";
    case C::Get:
        return "get " + line.argument + (line.json ? " json" : "");
    case C::Delete:
        return "delete " + line.argument;
    case C::Clear:
        return line.all ? "clear all" : "clear";
    case C::Pause:
        return line.argument.empty() ? "pause" : "pause " + line.argument;
    case C::Resume:
        return "resume";
    case C::IgnoreNext:
        return "ignoreNext";
    // Run, History, Help, Version and Invalid give an empty line, so isRequest is false for them.
    default:
        return {};
    }
}

bool CommandRequest::isRequest(const CommandLine& line) {
    return !requestLine(line).empty();
}

int CommandRequest::send(const std::string& socketPath, const CommandLine& line, std::FILE* input) {
    using C = CommandLine::Command;
    std::string body;
    if (line.command == C::Copy) {
        // Checked in order: unreadable input, then a size over the limit (reported in whole
        // megabytes, rounded down), then empty text, as from an empty pipe.
        std::optional<std::string> text = line.readsInput ? readAll(input) : line.argument;
        if (!text) {
            std::fputs("quillet: the text to copy could not be read from standard input\n", stderr);
            return 1;
        }
        if (text->size() > InstanceClient::kMaxBodyBytes) {
            std::fprintf(stderr, "quillet: the text to copy is larger than %zu MB\n",
                         InstanceClient::kMaxBodyBytes / (1024 * 1024));
            return 1;
        }
        if (text->empty()) {
            std::fputs("quillet: there is no text to copy\n", stderr);
            return 1;
        }
        body = std::move(*text);
    }
    const bool sync = line.command == C::Sync;
    const auto reply = InstanceClient(socketPath).send(requestLine(line), 10000, body);
    // No reply at all is reported as the program not running.
    if (!reply) {
        std::fputs(sync ? "Quillet is not running, so it is not syncing. Start it with "
                          "\"quillet\" first.\n"
                        : "Quillet is not running. Start it with \"quillet\" first.\n",
                   stderr);
        return 1;
    }
    if (!reply->ok) {
        if (sync || line.command == C::Toggle || line.command == C::Settings)
            std::fprintf(stderr, "%s: %s\n",
                         sync ? "Quillet could not tell" : "Quillet could not do that",
                         reply->message.c_str());
        else
            std::fprintf(stderr, "quillet: %s\n", reply->message.c_str());
        return 1;
    }
    // The body is printed as it came, with no newline added.
    std::fwrite(reply->body.data(), 1, reply->body.size(), stdout);
    return 0;
}

} // namespace quillet

// The `quillet` command. Requests to a running Quillet (toggle, settings, sync, copy, get, delete,
// clear, pause, resume, ignore-next) go straight to its command socket from here, without loading
// Qt or any desktop library; everything else (starting Quillet, printing the history, anything
// this program cannot settle) is handed to the desktop program (InstallLayout says where it is),
// which takes the same arguments.
#include "app/CommandLine.h"
#include "app/CommandRequest.h"
#include "nativehost/InstallLayout.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillet;

namespace {

// The private runtime folder, when the environment names one that is plainly usable: set,
// absolute, a folder of this user that no one else may enter. Anything less is left to the
// desktop program, which knows the fallbacks and explains what is wrong.
std::optional<std::string> plainRuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || dir[0] != '/')
        return std::nullopt;
    struct stat info {};
    if (::stat(dir, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0777) != 0700)
        return std::nullopt;
    return std::string(dir);
}

[[noreturn]] void runDesktop(char** argv) {
    const std::string program = InstallLayout::ofThisProgram().desktopProgram();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "Quillet could not start %s: %s\n", program.c_str(), std::strerror(errno));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine line = CommandLine::parse(arguments);
    if (CommandRequest::isRequest(line)) {
        const std::optional<std::string> dir = plainRuntimeDir();
        if (!dir)
            runDesktop(argv);
        return CommandRequest::send(*dir + "/quillet.sock", line);
    }
    switch (line.command) {
    case CommandLine::Command::Help:
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    case CommandLine::Command::Version:
        std::printf("quillet %s\n", QUILLET_VERSION);
        return 0;
    case CommandLine::Command::Invalid:
        std::fprintf(stderr, "quillet: %s\n\n%s", line.error.c_str(), CommandLine::usage());
        return 2;
    default:
        break;
    }
    runDesktop(argv);
}

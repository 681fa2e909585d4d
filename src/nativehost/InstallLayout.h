#pragma once

#include <string>

namespace quillet {

// Where Quillet's programs and its network module are, seen from the program that runs. A program
// of the build tree uses the files built beside it. An installed one finds them from its own
// folder: the folder it is installed in (bin/ for the command, libexec/quillet/ for the desktop
// program) names the installation's root, so a tree installed with another prefix, or copied
// elsewhere whole, still finds its parts. A program anywhere else uses the configured prefix.
// Plain C++ and POSIX, for the small command program too.
class InstallLayout final {
public:
    // The layout around the running program (/proc/self/exe).
    static InstallLayout ofThisProgram();
    // The layout around the program at `programPath` (absolute, without symbolic links).
    static InstallLayout ofProgram(const std::string& programPath);

    bool isBuildTree() const { return m_buildTree; }
    // The `quillet` command.
    std::string commandProgram() const;
    // The desktop program `quillet-desktop`.
    std::string desktopProgram() const;
    // The network module `libquillet-network.so`.
    std::string networkModule() const;

private:
    InstallLayout(bool buildTree, std::string prefix);

    std::string installed(const char* relativePath) const;

    bool m_buildTree = false;
    // The installation's root (buildTree false).
    std::string m_prefix;
};

} // namespace quillet

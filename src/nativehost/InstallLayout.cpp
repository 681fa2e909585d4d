#include "nativehost/InstallLayout.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <unistd.h>

// The build defines where it puts each file (QUILLET_BUILT_*), the folder it builds in
// (QUILLET_BUILD_FOLDER), the configured prefix (QUILLET_INSTALL_PREFIX) and where each file is
// installed relative to it (QUILLET_INSTALL_*).

namespace quillet {
namespace {

std::string canonical(const char* path) {
    char resolved[PATH_MAX];
    return ::realpath(path, resolved) ? std::string(resolved) : std::string();
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The root of the installation whose program folder is `folder` (the command's or the desktop
// program's), empty for "/"; null when `folder` is neither.
std::optional<std::string> installedRoot(std::string_view folder) {
    for (std::string_view programFolder : {QUILLET_INSTALL_BINDIR, QUILLET_INSTALL_PROGRAMDIR}) {
        const std::string suffix = "/" + std::string(programFolder);
        if (endsWith(folder, suffix))
            return std::string(folder.substr(0, folder.size() - suffix.size()));
    }
    return std::nullopt;
}

} // namespace

InstallLayout::InstallLayout(bool buildTree, std::string prefix)
    : m_buildTree(buildTree)
    , m_prefix(std::move(prefix)) {
}

InstallLayout InstallLayout::ofThisProgram() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return ofProgram(length > 0 ? std::string(self, size_t(length)) : std::string());
}

InstallLayout InstallLayout::ofProgram(const std::string& programPath) {
    const std::string buildFolder = canonical(QUILLET_BUILD_FOLDER);
    if (!buildFolder.empty() && startsWith(programPath, buildFolder + "/"))
        return InstallLayout(true, {});
    const size_t slash = programPath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : programPath.substr(0, slash);
    std::string prefix = installedRoot(folder).value_or(QUILLET_INSTALL_PREFIX);
    if (endsWith(prefix, "/"))
        prefix.pop_back();
    return InstallLayout(false, std::move(prefix));
}

std::string InstallLayout::installed(const char* relativePath) const {
    return m_prefix + "/" + relativePath;
}

std::string InstallLayout::commandProgram() const {
    return m_buildTree ? QUILLET_BUILT_COMMAND : installed(QUILLET_INSTALL_COMMAND);
}

std::string InstallLayout::desktopProgram() const {
    return m_buildTree ? QUILLET_BUILT_DESKTOP : installed(QUILLET_INSTALL_DESKTOP);
}

std::string InstallLayout::networkModule() const {
    return m_buildTree ? QUILLET_BUILT_NETWORK : installed(QUILLET_INSTALL_NETWORK);
}

} // namespace quillet

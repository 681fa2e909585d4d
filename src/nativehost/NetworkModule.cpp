/*
 * Loads the network module once, checks its interface version, looks up its entry points and
 * builds HTTP and WebSocket transports through them. The library and the lookup result are
 * function-local statics, so the first call does the loading and later calls reuse it. A failed
 * load is not retried: every later makeHttp or makeWebSocket throws the same Service error. path
 * follows the running program's install layout.
 */
#include "nativehost/NetworkModule.h"

#include "core/LoadedLibrary.h"
#include "core/QuilletError.h"
#include "nativehost/InstallLayout.h"

#include <QFile>

#include <optional>

namespace quillet {
namespace {

struct Entries {
    NetworkModuleHttpFunction* http = nullptr;
    NetworkModuleWebSocketFunction* webSocket = nullptr;
};

std::optional<Entries> load() {
    // Static, so the library is opened at most once for the program's life.
    static const LoadedLibrary library(QFile::encodeName(NetworkModule::path()).constData());
    NetworkModuleVersionFunction* version = nullptr;
    Entries entries;
    // A module with another interface version is refused before its other entries are looked up,
    // since their signatures may differ.
    if (!library.find("quillet_network_version", version) ||
        version() != NetworkModule::kInterfaceVersion ||
        !library.find("quillet_network_http", entries.http) ||
        !library.find("quillet_network_websocket", entries.webSocket))
        return std::nullopt;
    return entries;
}

const Entries& entries() {
    static const std::optional<Entries> loaded = load();
    if (!loaded)
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("The network is unavailable: %1 could not be loaded")
                               .arg(NetworkModule::path()),
                           QStringLiteral("network"));
    return *loaded;
}

} // namespace

QString NetworkModule::path() {
    return QFile::decodeName(InstallLayout::ofThisProgram().networkModule().c_str());
}

std::unique_ptr<HttpTransport> NetworkModule::makeHttp() {
    // The transport the module's function returns is deleted through this unique_ptr.
    return std::unique_ptr<HttpTransport>(entries().http());
}

std::unique_ptr<WebSocketTransport>
NetworkModule::makeWebSocket(qint64 maxMessageBytes, WebSocketTransport::Handlers handlers) {
    return std::unique_ptr<WebSocketTransport>(entries().webSocket(maxMessageBytes, &handlers));
}

} // namespace quillet

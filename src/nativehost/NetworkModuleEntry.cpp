// The functions the network module exports (see NetworkModule).
#include "nativehost/NetworkModule.h"
#include "nativehost/QtHttpTransport.h"
#include "nativehost/QtWebSocketTransport.h"

extern "C" {

__attribute__((visibility("default"))) int quillet_network_version() {
    return quillet::NetworkModule::kInterfaceVersion;
}

__attribute__((visibility("default"))) quillet::HttpTransport* quillet_network_http() {
    return new quillet::QtHttpTransport;
}

__attribute__((visibility("default"))) quillet::WebSocketTransport*
quillet_network_websocket(qint64 maxMessageBytes, quillet::WebSocketTransport::Handlers* handlers) {
    return new quillet::QtWebSocketTransport(maxMessageBytes, std::move(*handlers));
}
}

#pragma once

#include "nativehost/HttpTransport.h"
#include "nativehost/WebSocketTransport.h"

#include <memory>

namespace quillet {

// The transports built on Qt Network and Qt WebSockets live in a library of their own, loaded
// when the first one is made: a program that neither syncs nor shows a remote image does not load
// those libraries and the TLS, proxy and Kerberos libraries they bring.
class NetworkModule final {
public:
    // What the module and the program must agree on; raised with any change to the transports'
    // interfaces or to the functions below.
    static constexpr int kInterfaceVersion = 2;

    // Each a Service error when the module cannot be loaded.
    static std::unique_ptr<HttpTransport> makeHttp();
    static std::unique_ptr<WebSocketTransport> makeWebSocket(qint64 maxMessageBytes,
                                                             WebSocketTransport::Handlers handlers);
    // Where the module is loaded from: the one built when the program runs from its build
    // folder, else the installed one (InstallLayout).
    static QString path();
};

// The functions the module exports, by the names "quillet_network_version",
// "quillet_network_http" and "quillet_network_websocket".
using NetworkModuleVersionFunction = int();
using NetworkModuleHttpFunction = HttpTransport*();
using NetworkModuleWebSocketFunction = WebSocketTransport*(qint64, WebSocketTransport::Handlers*);

} // namespace quillet

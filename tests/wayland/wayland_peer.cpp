// Another program on the Wayland clipboard, for the tests: sets the selection (or, with
// --primary, the primary selection) with the given types, as a password manager, an image editor
// or a program that never finishes serving one type would, serves it until something replaces
// it, then exits. Usage: wayland_peer [--primary] TYPE=FILE... (one argument per offered type;
// FILE "-": the type is offered, and a request for it is taken but never answered).
#include "nativehost/DataControlDevice.h"
#include "nativehost/DataControlProtocol.h"
#include "nativehost/PipeWriter.h"
#include "nativehost/WaylandConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <map>
#include <vector>

#include <unistd.h>

using namespace quillet;

namespace {

// The offer's data by type; a type without data is the one left unanswered.
struct Served {
    std::map<QString, std::optional<QByteArray>> data;
    std::vector<int> unanswered;
    bool cancelled = false;
};

void onSend(void* data, wl_proxy*, const char* mimeType, int32_t fd) {
    auto* served = static_cast<Served*>(data);
    const auto found = served->data.find(QString::fromUtf8(mimeType));
    if (found == served->data.end()) {
        ::close(fd);
    } else if (!found->second) {
        served->unanswered.push_back(fd); // held open, nothing written
    } else {
        new PipeWriter(fd, *found->second, qApp);
    }
}

void onCancelled(void* data, wl_proxy*) {
    static_cast<Served*>(data)->cancelled = true;
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Served served;
    bool primary = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg == QLatin1String("--primary")) {
            primary = true;
            continue;
        }
        const qsizetype eq = arg.lastIndexOf(QLatin1Char('=')); // types may hold '=' themselves
        if (eq > 0 && arg.mid(eq + 1) == QLatin1String("-")) {
            served.data[arg.left(eq)] = std::nullopt;
            continue;
        }
        QFile file(arg.mid(eq + 1));
        if (eq <= 0 || !file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "usage: wayland_peer [--primary] TYPE=FILE...\n";
            return 2;
        }
        served.data[arg.left(eq)] = file.readAll();
    }
    auto connection = WaylandConnection::open();
    if (!connection) {
        QTextStream(stderr) << "no Wayland compositor\n";
        return 1;
    }
    const DataControlProtocol* protocol = &DataControlProtocol::ext();
    auto global = connection->global(protocol->managerName);
    if (!global) {
        protocol = &DataControlProtocol::wlr();
        global = connection->global(protocol->managerName);
    }
    if (!global || !connection->seat()) {
        QTextStream(stderr) << "the compositor offers no data-control protocol\n";
        return 1;
    }
    const uint32_t version = std::min(global->version, protocol->version);
    if (primary && version < protocol->firstPrimarySelectionVersion) {
        QTextStream(stderr) << "the compositor's data-control has no primary selection\n";
        return 1;
    }
    wl_proxy* manager = connection->bind(*global, protocol->managerInterface, version);
    DataControlDevice device(*protocol, protocol->getDevice(manager, connection->seat()));
    wl_proxy* source = protocol->createSource(manager);
    static const DataControlSourceListener listener{&onSend, &onCancelled};
    addDataControlListener(source, &listener, &served);
    for (const auto& [type, bytes] : served.data)
        protocol->offer(source, type.toUtf8().constData());
    QObject::connect(connection.get(), &WaylandConnection::broken, &app, &QCoreApplication::quit);
    if (primary)
        device.setPrimarySelection(source);
    else
        device.setSelection(source);
    connection->roundTrip();
    const int status = QCoreApplication::exec();
    for (int fd : served.unanswered)
        ::close(fd);
    protocol->destroySource(source);
    return status;
}

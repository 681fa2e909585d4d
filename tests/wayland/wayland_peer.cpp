// Another program on the Wayland clipboard, for the tests: sets the selection with the given
// types, as a password manager or an image editor would, serves it until something replaces it,
// then exits. Usage: wayland_peer TYPE=FILE... (one argument per offered type).
#include "nativehost/DataControlDevice.h"
#include "nativehost/DataControlProtocol.h"
#include "nativehost/DataControlSource.h"
#include "nativehost/WaylandConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <map>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::map<QString, QByteArray> data;
    for (const QString& arg : app.arguments().mid(1)) {
        const qsizetype eq = arg.lastIndexOf(QLatin1Char('=')); // types may hold '=' themselves
        QFile file(arg.mid(eq + 1));
        if (eq <= 0 || !file.open(QIODevice::ReadOnly)) {
            QTextStream(stderr) << "usage: wayland_peer TYPE=FILE...\n";
            return 2;
        }
        data[arg.left(eq)] = file.readAll();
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
    wl_proxy* manager = connection->bind(*global, protocol->managerInterface, protocol->version);
    DataControlDevice device(*protocol, protocol->getDevice(manager, connection->seat()));
    DataControlSource source(*protocol, protocol->createSource(manager), std::move(data));
    QObject::connect(&source, &DataControlSource::cancelled, &app, &QCoreApplication::quit);
    QObject::connect(connection.get(), &WaylandConnection::broken, &app, &QCoreApplication::quit);
    device.setSelection(source.proxy());
    connection->roundTrip();
    return app.exec();
}

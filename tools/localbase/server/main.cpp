// The local stand-in for a hosted project, on loopback, for sync tests. Prints one JSON line
// {"url","anon_key","service_key","publishable_key","secret_key"} once it listens.
#include "LocalbaseServer.h"
#include "PasswordHash.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <nlohmann/json.hpp>

using namespace localbase;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // Port 0 lets the system pick a port, and listenOnLoopback returns the one actually bound.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("libpq connection string."),
                                QStringLiteral("conninfo"));
    const QCommandLineOption secret(QStringLiteral("jwt-secret-file"),
                                    QStringLiteral("File holding the JWT secret."),
                                    QStringLiteral("file"));
    const QCommandLineOption lifetime(QStringLiteral("access-token-lifetime"),
                                      QStringLiteral("Seconds an access token lives."),
                                      QStringLiteral("seconds"), QStringLiteral("3600"));
    const QCommandLineOption storage(QStringLiteral("storage-dir"),
                                     QStringLiteral("Folder for stored objects."),
                                     QStringLiteral("folder"));
    // The default limit is 50 × 1024 × 1024 = 52428800 bytes.
    const QCommandLineOption uploadLimit(
        QStringLiteral("upload-limit"), QStringLiteral("Largest object an upload may carry."),
        QStringLiteral("bytes"), QString::number(50LL * 1024 * 1024));
    parser.addOptions({port, db, secret, lifetime, storage, uploadLimit});
    parser.process(app);

    QFile secretFile(parser.value(secret));
    // Exit code 2 marks an unreadable secret file; database and listen failures exit with 1.
    if (!secretFile.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "cannot read the JWT secret file\n";
        return 2;
    }
    LocalbaseServer::Settings settings;
    settings.conninfo = parser.value(db).toUtf8();
    // Surrounding whitespace, such as a trailing newline in the file, is trimmed from the secret.
    settings.jwtSecret = secretFile.readAll().trimmed();
    // toLongLong yields 0 for text that is not a number.
    settings.accessTokenLifetime = parser.value(lifetime).toLongLong();
    settings.storageFolder = parser.value(storage);
    settings.uploadLimit = parser.value(uploadLimit).toLongLong();
    LocalbaseServer server(settings);
    if (!server.isReady()) {
        QTextStream(stderr) << "database: " << server.databaseError() << '\n';
        return 1;
    }
    // toUShort also yields 0 for an invalid value, so a bad --port asks for any free port.
    const quint16 bound = server.listenOnLoopback(parser.value(port).toUShort());
    if (bound == 0) {
        QTextStream(stderr) << "cannot listen\n";
        return 1;
    }
    // The URL is known only after binding, because the port may have been chosen by the system.
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(bound);
    server.setBaseUrl(url);
    nlohmann::ordered_json ready;
    ready["url"] = url.toStdString();
    ready["anon_key"] = server.keys().anon().toStdString();
    ready["service_key"] = server.keys().service().toStdString();
    ready["publishable_key"] = server.keys().publishable().toStdString();
    ready["secret_key"] = server.keys().secret().toStdString();
    // The ready line is a single JSON object flushed by endl, so a reader waiting on stdout sees
    // it at once; the event loop then serves requests until the application quits.
    QTextStream(stdout) << QString::fromStdString(ready.dump()) << Qt::endl;
    return QCoreApplication::exec();
}

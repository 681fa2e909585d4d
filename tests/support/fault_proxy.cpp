// The loopback fault proxy as a program of its own, for scenarios that put real programs behind
// it. It prints one JSON line {"url": proxied URL, "control": port}, then takes commands on the
// control port (loopback), one a line, and answers each with one line ("error: ..." when it
// cannot):
//   down | up                       the whole service away (refused, open connections reset) or
//   back rule SERVICE METHOD TARGET FAULT TIMES [N]
//                                   SERVICE auth|rest|realtime|storage|any, METHOD or "-",
//                                   TARGET a part of the request target or "-", FAULT
//                                   refuse|reset|stall|slow|answer, TIMES a count or -1; N is the
//                                   bytes let through (reset), the delay in ms (slow) or the
//                                   status (answer). Answers the rule's id.
//   remove ID | clear               rules gone; stalled requests go on
//   hits ID                         requests the rule took
//   requests SERVICE                requests seen for a service
//   quit
//   fault_proxy UPSTREAM_URL
#include "LoopbackFaultProxy.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <optional>

using quillet::testing::LoopbackFaultProxy;
using Proxy = LoopbackFaultProxy;

namespace {

std::optional<std::optional<Proxy::Service>> serviceNamed(const QByteArray& name) {
    if (name == "any")
        return std::optional<Proxy::Service>();
    if (name == "auth")
        return Proxy::Service::Auth;
    if (name == "rest")
        return Proxy::Service::Rest;
    if (name == "realtime")
        return Proxy::Service::Realtime;
    if (name == "storage")
        return Proxy::Service::Storage;
    return std::nullopt;
}

std::optional<Proxy::Fault> faultNamed(const QByteArray& name) {
    if (name == "refuse")
        return Proxy::Fault::Refuse;
    if (name == "reset")
        return Proxy::Fault::Reset;
    if (name == "stall")
        return Proxy::Fault::Stall;
    if (name == "slow")
        return Proxy::Fault::Slow;
    if (name == "answer")
        return Proxy::Fault::Answer;
    return std::nullopt;
}

QByteArray orEmpty(const QByteArray& word) {
    return word == "-" ? QByteArray() : word;
}

QByteArray addRule(Proxy& proxy, const QList<QByteArray>& words) {
    if (words.size() < 6)
        return "error: rule SERVICE METHOD TARGET FAULT TIMES [N]";
    const auto service = serviceNamed(words[1]);
    const auto fault = faultNamed(words[4]);
    bool timesOk = false;
    const int times = words[5].toInt(&timesOk);
    bool numberOk = true;
    const qint64 number = words.size() > 6 ? words[6].toLongLong(&numberOk) : 0;
    if (!service || !fault || !timesOk || !numberOk)
        return "error: unknown service, fault or number";
    Proxy::Rule rule{.service = *service,
                     .method = orEmpty(words[2]),
                     .targetContains = orEmpty(words[3]),
                     .fault = *fault,
                     .times = times};
    if (*fault == Proxy::Fault::Reset)
        rule.resetAfterBytes = number;
    else if (*fault == Proxy::Fault::Slow)
        rule.slowMs = static_cast<int>(number);
    else if (*fault == Proxy::Fault::Answer && number > 0)
        rule.status = static_cast<int>(number);
    return QByteArray::number(proxy.addRule(std::move(rule)));
}

QByteArray run(Proxy& proxy, const QByteArray& line) {
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray& command = words[0];
    if (command == "down" || command == "up") {
        proxy.setDown(command == "down");
        return "ok";
    }
    if (command == "rule")
        return addRule(proxy, words);
    if (command == "remove" && words.size() == 2) {
        proxy.removeRule(words[1].toInt());
        return "ok";
    }
    if (command == "clear") {
        proxy.clearRules();
        return "ok";
    }
    if (command == "hits" && words.size() == 2)
        return QByteArray::number(proxy.hits(words[1].toInt()));
    if (command == "requests" && words.size() == 2) {
        const auto service = serviceNamed(words[1]);
        if (!service || !*service)
            return "error: unknown service";
        return QByteArray::number(proxy.requests(**service));
    }
    if (command == "quit") {
        QCoreApplication::quit();
        return "ok";
    }
    return "error: unknown command";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: fault_proxy UPSTREAM_URL\n";
        return 2;
    }
    LoopbackFaultProxy proxy(QString::fromLocal8Bit(argv[1]));
    QTcpServer control;
    if (!proxy.isListening() || !control.listen(QHostAddress::LocalHost, 0)) {
        QTextStream(stderr) << "fault_proxy: cannot listen on loopback\n";
        return 1;
    }
    QObject::connect(&control, &QTcpServer::newConnection, &control, [&control, &proxy] {
        while (QTcpSocket* client = control.nextPendingConnection()) {
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QTcpSocket::readyRead, client, [client, &proxy] {
                while (client->canReadLine()) {
                    const QByteArray line = client->readLine().trimmed();
                    if (!line.isEmpty())
                        client->write(run(proxy, line) + '\n');
                }
            });
        }
    });
    QTextStream(stdout) << "{\"url\": \"" << proxy.url()
                        << "\", \"control\": " << control.serverPort() << "}\n";
    return app.exec();
}

#pragma once

#include <QString>

#include <optional>

namespace quillet {

// The command line's end of the command socket.
class InstanceClient final {
public:
    struct Reply {
        bool ok = false;
        QString message;
        // The answer's text after the "ok" line.
        QByteArray body;
    };

    explicit InstanceClient(QString socketPath);

    // Sends one request and waits for the answer; null when no instance answers.
    std::optional<Reply> send(const QString& request, int timeoutMs = 10000) const;

private:
    QString m_socketPath;
};

} // namespace quillet

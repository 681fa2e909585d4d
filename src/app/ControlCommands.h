#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace quillet {

class BoardRepository;
class CaptureControl;
class ClipboardMonitorService;
class ClipboardRepository;

// The command line's requests about the history and the capture, answered by the running
// program: "copy" (the text is the body), "get N [json]", "delete N|ID", "clear [all]",
// "pause [SECONDS|tomorrow]", "resume", "ignoreNext". The answer is what the command prints; an
// unusable argument or a missing entry is an Argument error whose message the command shows.
class ControlCommands final {
public:
    ControlCommands(ClipboardRepository& history, BoardRepository& boards,
                    ClipboardMonitorService& monitor, CaptureControl& capture);

    // Whether the request is one of these.
    static bool handles(const QString& request);
    QCoro::Task<QByteArray> handle(QString request, QByteArray body);

private:
    QCoro::Task<QByteArray> copy(QByteArray body);
    QCoro::Task<QByteArray> get(QStringList arguments);
    QCoro::Task<QByteArray> remove(QStringList arguments);
    QCoro::Task<QByteArray> clear(QStringList arguments);
    QCoro::Task<QByteArray> pause(QStringList arguments);
    QCoro::Task<QByteArray> resume();
    QCoro::Task<QByteArray> ignoreNext();
    // The 1-based position a text gives; an Argument error when it is none of the history's.
    qsizetype position(const QString& text) const;

    ClipboardRepository& m_history;
    BoardRepository& m_boards;
    ClipboardMonitorService& m_monitor;
    CaptureControl& m_capture;
};

} // namespace quillet

/*
 * Carries out the running program's side of the history and capture commands that arrive on the
 * command socket. handle splits the request into words and passes them to one method per request.
 * Each method checks its words again and waits where needed, either for the history to finish
 * loading or for the change to be stored. It answers with the text the command prints, or an empty
 * answer when it prints nothing. Refusals are thrown as Argument errors, whose message the command
 * shows.
 */
#include "app/ControlCommands.h"

#include "core/QuilletError.h"
#include "services/BoardRepository.h"
#include "services/CaptureControl.h"
#include "services/ClipboardMonitorService.h"
#include "services/ClipboardRepository.h"

#include <QStringList>

#include <nlohmann/json.hpp>

namespace quillet {

namespace {

// What a copy made from the command line names as its source.
const QString kCommandLineSource = QStringLiteral("Command line");

QuilletError argumentError(const QString& message) {
    return QuilletError(QuilletError::Kind::Argument, message);
}

// "1 entry" or "N entries"; 0 gives "0 entries".
QString entries(qsizetype count) {
    return count == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(count);
}

// One line of output: the text plus a newline, in UTF-8.
QByteArray line(const QString& text) {
    return (text + QLatin1Char('\n')).toUtf8();
}

} // namespace

ControlCommands::ControlCommands(ClipboardRepository& history, BoardRepository& boards,
                                 ClipboardMonitorService& monitor, CaptureControl& capture)
    : m_history(history)
    , m_boards(boards)
    , m_monitor(monitor)
    , m_capture(capture) {
}

bool ControlCommands::handles(const QString& request) {
    static const QStringList names{QStringLiteral("copy"),      QStringLiteral("get"),
                                   QStringLiteral("delete"),    QStringLiteral("clear"),
                                   QStringLiteral("pause"),     QStringLiteral("resume"),
                                   QStringLiteral("ignoreNext")};
    // Only the first word counts here; handle and the method it picks check the arguments.
    return names.contains(request.section(QLatin1Char(' '), 0, 0));
}

// handle is not a coroutine: an unknown request throws at the call itself, before any task exists.
QCoro::Task<QByteArray> ControlCommands::handle(QString request, QByteArray body) {
    QStringList words = request.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString name = words.isEmpty() ? QString() : words.takeFirst();
    if (name == QLatin1String("copy"))
        return copy(std::move(body));
    if (name == QLatin1String("get"))
        return get(std::move(words));
    if (name == QLatin1String("delete"))
        return remove(std::move(words));
    if (name == QLatin1String("clear"))
        return clear(std::move(words));
    if (name == QLatin1String("pause"))
        return pause(std::move(words));
    // resume and ignoreNext followed by any word fall through to the unknown-request error.
    if (name == QLatin1String("resume") && words.isEmpty())
        return resume();
    if (name == QLatin1String("ignoreNext") && words.isEmpty())
        return ignoreNext();
    // The request is cut to 40 characters in the message.
    throw argumentError(QStringLiteral("unknown request: %1").arg(request.left(40)));
}

QCoro::Task<QByteArray> ControlCommands::copy(QByteArray body) {
    if (body.isEmpty())
        throw argumentError(QStringLiteral("there is no text to copy"));
    // Both are read before the write is awaited, so the answer describes the state the copy met
    // even if it changes while the write runs.
    const bool paused = m_capture.isPaused();
    const bool letGo = m_capture.ignoresNext();
    auto write = m_monitor.copyText(QString::fromUtf8(body), kCommandLineSource);
    const bool kept = co_await write;
    // Kept in the history: nothing is printed.
    if (kept)
        co_return QByteArray();
    if (paused)
        co_return line(QStringLiteral("Copied to the clipboard; not kept in the history: capture "
                                      "is paused ") +
                       m_capture.pauseEndText() + QLatin1Char('.'));
    // When capture is neither paused nor letting the next copy go and the copy was still not kept,
    // only the clipboard copy is reported.
    co_return line(letGo ? QStringLiteral("Copied to the clipboard; not kept in the history, as "
                                          "the next copy was to be let go.")
                         : QStringLiteral("Copied to the clipboard."));
}

qsizetype ControlCommands::position(const QString& text) const {
    bool isNumber = false;
    const qlonglong n = text.toLongLong(&isNumber);
    // Counts against the current items, so both callers await whenLoaded first. With 3 entries,
    // "5" gives "there is no entry 5: the history holds 3 entries".
    const qsizetype count = m_history.items().size();
    if (!isNumber || n < 1)
        throw argumentError(
            QStringLiteral("\"%1\" is not a position in the history (1 is the newest entry)")
                .arg(text.left(40)));
    if (n > count)
        throw argumentError(QStringLiteral("there is no entry %1: the history holds %2")
                                .arg(n)
                                .arg(entries(count)));
    return qsizetype(n);
}

QCoro::Task<QByteArray> ControlCommands::get(QStringList arguments) {
    // Accepted forms are "N" and "N json"; "N foo" fails the size test.
    const bool json = arguments.size() == 2 && arguments.at(1) == QLatin1String("json");
    if (arguments.size() != (json ? 2 : 1))
        throw argumentError(QStringLiteral("get takes one position in the history"));
    // Waits for the whole history, so a position counts against every entry and not only those
    // read so far at start-up.
    co_await m_history.whenLoaded();
    const qsizetype at = position(arguments.at(0));
    const ClipboardItem item = m_history.items().at(at - 1);
    if (json)
        co_return QByteArray::fromStdString(item.toJson().dump(2)) + '\n';
    // Text answers are printed without an added newline.
    switch (item.type()) {
    case ClipboardItemType::Text:
    case ClipboardItemType::Files: // the paths, one a line
        co_return item.text().value_or(QString()).toUtf8();
    case ClipboardItemType::Link:
        // A link prints its URL, or its text when it has no URL.
        co_return item.url().value_or(item.text().value_or(QString())).toUtf8();
    case ClipboardItemType::Image:
        break;
    }
    // Only pictures reach here, since they have no text to print.
    throw argumentError(QStringLiteral("entry %1 is a picture, %2; \"quillet get %1 --json\" "
                                       "gives its stored form")
                            .arg(at)
                            .arg(item.imageUrl().value_or(QStringLiteral("without a file"))));
}

QCoro::Task<QByteArray> ControlCommands::remove(QStringList arguments) {
    if (arguments.size() != 1)
        throw argumentError(QStringLiteral("delete takes one position or one entry id"));
    co_await m_history.whenLoaded();
    const QString& target = arguments.at(0);
    QString id;
    bool isNumber = false;
    (void)target.toLongLong(&isNumber);
    if (isNumber) {
        id = m_history.items().at(position(target) - 1).id();
    } else if (m_history.itemById(target)) {
        id = target;
    } else {
        throw argumentError(
            QStringLiteral("there is no entry with the id %1").arg(target.left(64)));
    }
    auto erase = m_history.removeItem(id);
    co_await erase;
    // The answer is empty, so delete prints nothing once the removal is stored.
    co_return QByteArray();
}

QCoro::Task<QByteArray> ControlCommands::clear(QStringList arguments) {
    // Only "clear" and "clear all" are accepted.
    const bool all = arguments == QStringList{QStringLiteral("all")};
    if (!all && !arguments.isEmpty())
        throw argumentError(QStringLiteral("clear takes no argument but --all"));
    // Boards are counted before clearing, because clearing everything removes them too; the answer
    // then reads e.g. "Deleted 1 entry and 2 boards."
    const qsizetype boards = all ? m_boards.boards().size() : 0;
    auto erase = m_history.clearHistory(all ? ClipboardRepository::ClearScope::Everything
                                            : ClipboardRepository::ClearScope::Unpinned);
    const qsizetype count = co_await erase;
    if (!all)
        co_return line(QStringLiteral("Deleted %1; pinned entries are kept.").arg(entries(count)));
    co_return line(QStringLiteral("Deleted %1 and %2.")
                       .arg(entries(count), boards == 1 ? QStringLiteral("1 board")
                                                        : QStringLiteral("%1 boards").arg(boards)));
}

QCoro::Task<QByteArray> ControlCommands::pause(QStringList arguments) {
    if (arguments.size() > 1)
        throw argumentError(QStringLiteral("pause takes at most one duration"));
    // With no word the pause lasts until resumed, and the answer names no end.
    if (arguments.isEmpty()) {
        auto store = m_capture.pauseUntilResumed();
        co_await store;
        co_return line(QStringLiteral("Capture paused until you resume it (quillet resume)."));
    }
    if (arguments.at(0) == QLatin1String("tomorrow")) {
        auto store = m_capture.pauseUntilTomorrow();
        co_await store;
    } else {
        bool isNumber = false;
        const qlonglong seconds = arguments.at(0).toLongLong(&isNumber);
        // The seconds are checked again against CaptureControl's limit, since this method reads
        // the request text afresh; "900" pauses for 15 minutes.
        if (!isNumber || seconds < 1 || seconds > CaptureControl::kMaxPauseSeconds)
            throw argumentError(QStringLiteral("\"%1\" is not a number of seconds to pause for")
                                    .arg(arguments.at(0).left(40)));
        auto store = m_capture.pauseFor(seconds);
        co_await store;
    }
    // pauseEndText is read after the pause is stored, so it names the new end.
    co_return line(QStringLiteral("Capture paused ") + m_capture.pauseEndText() + QLatin1Char('.'));
}

QCoro::Task<QByteArray> ControlCommands::resume() {
    // Read before resuming, to tell whether there was a pause to end.
    const bool paused = m_capture.isPaused();
    auto store = m_capture.resume();
    co_await store;
    co_return line(paused ? QStringLiteral("Capture resumed.")
                          : QStringLiteral("Capture was not paused."));
}

QCoro::Task<QByteArray> ControlCommands::ignoreNext() {
    // Set at once, with nothing to await.
    m_capture.setIgnoreNext(true);
    co_return line(QStringLiteral("The next copy will not be kept."));
}

} // namespace quillet

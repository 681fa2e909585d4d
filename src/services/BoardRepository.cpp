#include "services/BoardRepository.h"

#include "core/QuilletError.h"
#include "services/PreferencesStore.h"

#include <QDebug>

#include <algorithm>

namespace quillet {
namespace {

const QString kBoardsKey = QStringLiteral("clipboard_boards_v1");

} // namespace

BoardRepository::BoardRepository(PreferencesStore& preferences, UuidGenerator uuid, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_uuid(std::move(uuid)) {
}

QCoro::Task<> BoardRepository::initialize() {
    if (m_loaded || m_initializing)
        co_return;
    m_initializing = true;
    loadBoards();
    m_loaded = true;
    m_initializing = false;
    Q_EMIT changed();
}

void BoardRepository::loadBoards() {
    std::optional<StoredStringList> stored;
    try {
        stored = m_preferences.stringListValue(kBoardsKey);
    } catch (const QuilletError& e) {
        qWarning().noquote() << "Stored boards could not be read; starting with none:"
                             << e.message();
        return;
    }
    if (!stored)
        return;
    QList<ClipboardBoard> boards;
    boards.reserve(stored->size());
    int unreadable = 0;
    stored->forEach([&](std::string_view text) {
        try {
            boards.append(ClipboardBoard::fromJsonText(text));
        } catch (const QuilletError&) {
            ++unreadable;
        }
    });
    if (unreadable > 0)
        qWarning().noquote() << "Skipped" << unreadable << "unreadable stored board(s)";
    std::stable_sort(boards.begin(), boards.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder() < b.sortOrder(); });
    m_boards = std::move(boards);
}

QCoro::Task<> BoardRepository::persistAndNotify() {
    StoredStringList list;
    for (const ClipboardBoard& board : std::as_const(m_boards))
        list.append(board.toJsonText());
    try {
        auto write = m_preferences.setValue(kBoardsKey, std::move(list));
        co_await write;
        m_writeFailureLogged = false;
    } catch (const QuilletError& e) {
        if (!std::exchange(m_writeFailureLogged, true))
            qWarning().noquote() << "Boards could not be saved:" << e.message();
    }
    Q_EMIT changed();
}

QList<ClipboardCategory> BoardRepository::categories() const {
    QList<ClipboardCategory> result{ClipboardCategory::history()};
    for (const ClipboardBoard& board : m_boards)
        result.append(board.toCategory());
    return result;
}

std::optional<ClipboardBoard> BoardRepository::boardById(const QString& id) const {
    for (const ClipboardBoard& board : m_boards) {
        if (board.id() == id)
            return board;
    }
    return std::nullopt;
}

QCoro::Task<ClipboardBoard> BoardRepository::createBoard(QString label, quint32 color) {
    ClipboardBoard board(m_uuid(), label.trimmed(), color, m_boards.size());
    m_boards.append(board);
    co_await persistAndNotify();
    co_return board;
}

QCoro::Task<> BoardRepository::updateBoard(QString id, QString label, quint32 color) {
    const auto it = std::find_if(m_boards.begin(), m_boards.end(),
                                 [&id](const ClipboardBoard& b) { return b.id() == id; });
    if (it == m_boards.end())
        co_return;
    *it = it->copyWith(label.trimmed(), color);
    co_await persistAndNotify();
}

QCoro::Task<> BoardRepository::deleteBoard(QString id) {
    m_boards.removeIf([&id](const ClipboardBoard& b) { return b.id() == id; });
    for (qsizetype i = 0; i < m_boards.size(); ++i)
        m_boards[i] = m_boards[i].copyWith(std::nullopt, std::nullopt, i);
    co_await persistAndNotify();
}

QCoro::Task<ClipboardBoard> BoardRepository::ensureBoard(QString id, QString label, quint32 color) {
    if (auto existing = boardById(id))
        co_return *existing;
    ClipboardBoard board(std::move(id), label.trimmed(), color, m_boards.size());
    m_boards.append(board);
    co_await persistAndNotify();
    co_return board;
}

} // namespace quillet

#pragma once

#include "core/InstalledInstance.h"
#include "core/Uuid.h"
#include "models/ClipboardBoard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

namespace quillet {

class PreferencesStore;

// Owns the pin boards: loads them, changes them, writes the whole list after every change and
// tells listeners.
class BoardRepository final : public QObject, public InstalledInstance<BoardRepository> {
    Q_OBJECT
public:
    explicit BoardRepository(PreferencesStore& preferences, UuidGenerator uuid = randomUuid,
                             QObject* parent = nullptr);

    QCoro::Task<> initialize();
    bool isLoaded() const { return m_loaded; }

    QList<ClipboardBoard> boards() const { return m_boards; }
    QList<ClipboardCategory> categories() const;
    std::optional<ClipboardBoard> boardById(const QString& id) const;

    QCoro::Task<ClipboardBoard> createBoard(QString label, quint32 color);
    QCoro::Task<> updateBoard(QString id, QString label, quint32 color);
    QCoro::Task<> deleteBoard(QString id);
    // The board with that id; created with exactly that id when there is none.
    QCoro::Task<ClipboardBoard> ensureBoard(QString id, QString label, quint32 color);

Q_SIGNALS:
    void changed();

private:
    void loadBoards();
    QCoro::Task<> persistAndNotify();

    PreferencesStore& m_preferences;
    UuidGenerator m_uuid;
    QList<ClipboardBoard> m_boards;
    bool m_loaded = false;
    bool m_initializing = false;
    bool m_writeFailureLogged = false;
};

} // namespace quillet

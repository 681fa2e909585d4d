#pragma once

#include "models/ClipboardBoard.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace quillet {

// What the board dialog returns: the chosen colour and the trimmed name.
struct BoardChoice {
    quint32 color = 0;
    QString label;
};

// Creates or edits a board: a name field (Return submits) and the colour palette. A name of
// only spaces does not submit. Null when cancelled. Without a title and confirmation, it is the
// dialog of a new board.
QCoro::Task<std::optional<BoardChoice>>
showBoardDialog(QWidget* parent, QString title = {}, QString confirmLabel = {},
                std::optional<ClipboardBoard> existing = std::nullopt);

// Asks which board an entry goes to: one button per board, in order. Null when cancelled.
QCoro::Task<std::optional<QString>> showPinBoardPicker(QWidget* parent,
                                                       QList<ClipboardBoard> boards);

// True only when the user chose "Delete".
QCoro::Task<bool> confirmDeleteBoard(QWidget* parent, QString label);

} // namespace quillet

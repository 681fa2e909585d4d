#pragma once

#include "services/ClipboardRepository.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace quillet {

// Asks whether to clear the history, and how much of it: the unpinned entries, or everything
// with the pins and the boards; none when the user keeps it. `parent` none: a window of its own
// (from the tray).
QCoro::Task<std::optional<ClipboardRepository::ClearScope>> askClearHistory(QWidget* parent);

} // namespace quillet

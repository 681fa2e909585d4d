#pragma once

#include <QString>

namespace quillet {

// An entry of the category bar: the history, or one board.
struct ClipboardCategory {
    QString id;
    QString label;
    quint32 color = 0;
    bool isHistory = false;

    // The built-in category of unpinned entries.
    static ClipboardCategory history();
    static QString historyId() { return QStringLiteral("history"); }

    bool operator==(const ClipboardCategory& other) const = default;
};

} // namespace quillet

#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace quillet {

// What the strip shows when there is nothing to list: why, with an icon.
class OverlayEmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit OverlayEmptyState(QWidget* parent = nullptr);

    // While the stored history is still being read, the strip says so instead of calling the
    // history empty.
    void setState(bool isHistory, bool isSearching, bool isLoading = false);
    // Why the history cannot be saved now, or none; an empty history says so (next setState).
    void setStorageProblem(std::optional<QString> problem) { m_problem = std::move(problem); }
    QString text() const;

    static QString textFor(bool isHistory, bool isSearching, bool isLoading = false);

private:
    QLabel* m_icon;
    QLabel* m_text;
    std::optional<QString> m_problem;
};

} // namespace quillet

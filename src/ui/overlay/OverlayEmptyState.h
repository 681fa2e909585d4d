#pragma once

#include <QWidget>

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
    QString text() const;

    static QString textFor(bool isHistory, bool isSearching, bool isLoading = false);

private:
    QLabel* m_icon;
    QLabel* m_text;
};

} // namespace quillet

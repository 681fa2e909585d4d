#pragma once

#include "ui/platform/Icons.h"

#include <QWidget>

namespace quillet {

// One row of the context menu: icon and label, highlighted while hovered or focused; a click or
// Enter activates it. A disabled row reacts to nothing.
class PlatformContextMenuRow final : public QWidget {
    Q_OBJECT
public:
    PlatformContextMenuRow(const QString& label, IconKind icon, bool destructive, bool enabled,
                           QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

private:
    void setHovered(bool hovered);

    QString m_label;
    IconKind m_icon;
    bool m_destructive;
    bool m_hovered = false;
};

} // namespace quillet

#pragma once

#include "models/ClipboardCategory.h"

#include <QTimer>
#include <QWidget>

namespace quillet {

// One category of the bar: the history's clock or a board's colour dot, and the label. A click
// selects it; a long press (or a right click) on a board chip asks for the board menu. From
// the keyboard, Tab reaches it, Enter selects it and Menu (or Shift+F10) asks for the menu.
class CategoryChip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    CategoryChip(ClipboardCategory category, bool selected, QWidget* parent = nullptr);

    const ClipboardCategory& category() const { return m_category; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked(const QString& id);
    void menuRequested(const ClipboardCategory& category);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont labelFont() const;

    ClipboardCategory m_category;
    bool m_selected;
    QTimer m_longPress;
    bool m_longPressed = false;
};

} // namespace quillet

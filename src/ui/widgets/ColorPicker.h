#pragma once

#include <QWidget>

#include <array>

namespace quillet {

// The board colours in display order, as stored (opaque ARGB); the first is the default.
constexpr std::array<quint32, 8> kBoardPalette = {4293870660u, 4294538006u, 4294688548u,
                                                  4280468830u, 4278630100u, 4282090230u,
                                                  4287323382u, 4293675161u};

// The palette as 28 × 28 circles that wrap onto further lines; the circle of the selected
// colour (exactly that value) carries a white ring.
class ColorPicker final : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(quint32 selected, QWidget* parent = nullptr);

    quint32 selected() const { return m_selected; }
    // Index of the ringed circle; -1 when the colour is not in the palette.
    int ringedIndex() const;
    void setSelected(quint32 color);

Q_SIGNALS:
    void changed(quint32 color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    QRect circleRect(int index) const;
    int perLine(int width) const;

    quint32 m_selected;
};

} // namespace quillet

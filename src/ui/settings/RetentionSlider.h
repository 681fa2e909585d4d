#pragma once

#include <QSlider>

namespace quillet {

// The history retention's five stops. A change deletes history, so the value changes only on a
// deliberate step: a drag counts when released, a keyboard step or a click on the groove at
// once, and the wheel only while the slider has the focus (scrolling the page over it leaves it
// alone).
class RetentionSlider final : public QSlider {
    Q_OBJECT
public:
    explicit RetentionSlider(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace quillet

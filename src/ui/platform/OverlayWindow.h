#pragma once

#include <QWidget>

namespace quillet {

// The program's one top-level window: frameless, above other windows, kept off the taskbar,
// with a transparent background. Its content is set once start-up shows the root view.
class OverlayWindow final : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWindow(QWidget* parent = nullptr);

    void setContent(QWidget* content);

Q_SIGNALS:
    void deactivated();

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace quillet

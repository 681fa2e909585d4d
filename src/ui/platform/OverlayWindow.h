#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace quillet {

// The program's one top-level window: frameless, above other windows, kept off the taskbar,
// with a transparent background. Its content is set once start-up shows the root view. Its
// dialogs hide and show with it, its menus close with it; `deactivated` tells that the focus
// went to another program, from the window or from one of its dialogs or menus, once it had it.
class OverlayWindow final : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWindow(QWidget* parent = nullptr);

    void setContent(QWidget* content);

Q_SIGNALS:
    void deactivated();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Tells `deactivated` once the focus has settled, if it went to no window of this one.
    void checkFocusLeft();

    // Dialogs over the window hide with it and come back with it.
    QList<QPointer<QWidget>> m_hiddenWithWindow;
    bool m_focusCheckPending = false;
    // Whether the window, or a dialog or menu of it, has had the focus since it was last shown.
    bool m_focusedSinceShown = false;
};

} // namespace quillet

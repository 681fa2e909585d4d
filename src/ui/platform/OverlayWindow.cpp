#include "ui/platform/OverlayWindow.h"

#include "ui/platform/WindowOwnership.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace quillet {

OverlayWindow::OverlayWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Quillet"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With a dialog or menu of the window focused, the window itself sees no change when the
    // user clicks into another program; the application does.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive && isVisible())
                    checkFocusLeft();
            });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (isVisible() && belongsToWindow(QApplication::activeWindow(), *this))
            m_focusedSinceShown = true;
    });
}

void OverlayWindow::setContent(QWidget* content) {
    layout()->addWidget(content);
}

void OverlayWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    if (isActiveWindow())
        m_focusedSinceShown = true;
    else
        checkFocusLeft();
}

void OverlayWindow::checkFocusLeft() {
    // A dialog or menu of this window taking the focus is not leaving it; look once the new
    // active window is known.
    if (m_focusCheckPending)
        return;
    m_focusCheckPending = true;
    QPointer<OverlayWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_focusCheckPending = false;
        // Focus it has not had yet cannot leave it: the window system may still be reporting
        // the focus going away when the window was last hidden.
        if (self->isVisible() && self->m_focusedSinceShown &&
            !belongsToWindow(QApplication::activeWindow(), *self))
            Q_EMIT self->deactivated();
    });
}

void OverlayWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == this || !window->isVisible() || !belongsToWindow(window, *this))
            continue;
        if (window->windowType() == Qt::Popup) {
            window->close(); // a menu does not outlive what it was opened on
        } else {
            window->hide();
            m_hiddenWithWindow.append(window);
        }
    }
}

void OverlayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_focusedSinceShown = isActiveWindow();
    const QList<QPointer<QWidget>> hidden = std::exchange(m_hiddenWithWindow, {});
    for (const QPointer<QWidget>& window : hidden) {
        if (!window)
            continue;
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace quillet

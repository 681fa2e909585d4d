#include "ui/platform/OverlayWindow.h"

#include "ui/platform/WindowOwnership.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

OverlayWindow::OverlayWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Quillet"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void OverlayWindow::setContent(QWidget* content) {
    layout()->addWidget(content);
}

void OverlayWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible())
        return;
    // A dialog or menu of this window taking the focus is not leaving it; look once the new
    // active window is known.
    QPointer<OverlayWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && !belongsToWindow(QApplication::activeWindow(), *self))
            Q_EMIT self->deactivated();
    });
}

} // namespace quillet

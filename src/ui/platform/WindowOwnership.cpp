/*
 * Walks from candidate's top-level window up through each parent's window; true once that chain
 * reaches window's own top-level, false for a null candidate or a chain ending elsewhere.
 */
#include "ui/platform/WindowOwnership.h"

#include <QWidget>

namespace quillet {

bool belongsToWindow(const QWidget* candidate, const QWidget& window) {
    const QWidget* top = window.window();
    for (const QWidget* w = candidate ? candidate->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == top)
            return true;
    }
    return false;
}

} // namespace quillet

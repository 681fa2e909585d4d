/*
 * Sets up the overlay's search line edit: a fixed 28-pixel height, placeholder and accessible
 * name, a magnifier action at the leading edge, and a style sheet for the background, border,
 * selection and focus colours. The placeholder and text colours are then set through the palette
 * from OverlayPalette constants, since the style sheet sets no placeholder colour.
 */
#include "ui/platform/PlatformSearchField.h"

#include "ui/platform/Icons.h"
#include "ui/platform/OverlayPalette.h"

#include <QAction>

namespace quillet {

PlatformSearchField::PlatformSearchField(QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(tr("Search clips..."));
    setAccessibleName(tr("Search clips"));
    // The height is fixed, so layouts can neither stretch nor shrink the field.
    setFixedHeight(28);
    // The magnifier is drawn as a button of its own; screen readers read its action's text.
    QAction* search = addAction(Icons::icon(IconKind::Search, 14, QColor(255, 255, 255, 140)),
                                QLineEdit::LeadingPosition);
    search->setText(tr("Search"));
    setStyleSheet(QStringLiteral(
        "QLineEdit { background: #2F2F2F; color: rgba(255, 255, 255, 230); font-size: 12px;"
        " border: 1px solid rgba(255, 255, 255, 26); border-radius: 8px; padding: 0 4px;"
        " selection-background-color: #3B82F6; }"
        "QLineEdit:focus { border-color: #3B82F6; }"));
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(OverlayPalette::kPlaceholderText));
    p.setColor(QPalette::Text, QColor::fromRgba(OverlayPalette::kFieldText));
    setPalette(p);
}

} // namespace quillet

/*
 * Shows a centred icon above a sentence explaining why the strip is empty. setState chooses both
 * from whether the history is loading, a search is active, or a board is shown. A stored storage
 * problem replaces only the plain empty-history sentence.
 */
#include "ui/overlay/OverlayEmptyState.h"

#include "ui/platform/Icons.h"
#include "ui/platform/OverlayPalette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillet {

OverlayEmptyState::OverlayEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_text->setObjectName(QStringLiteral("emptyText"));
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                              .arg(OverlayPalette::css(OverlayPalette::kEmptyText)));
    // Starts in the empty-history state, neither searching nor loading.
    setState(true, false);
}

// Precedence is loading, then searching, then history, then pinned board, so a loading search
// still reads as loading.
QString OverlayEmptyState::textFor(bool isHistory, bool isSearching, bool isLoading) {
    if (isLoading)
        return tr("Loading your clipboard history…");
    if (isSearching)
        return tr("No clips match your search");
    if (isHistory)
        return tr("Copy something to get started");
    return tr("No pinned clips in this board");
}

void OverlayEmptyState::setState(bool isHistory, bool isSearching, bool isLoading) {
    // Uses the same precedence as textFor, so the icon and the sentence always match.
    const IconKind icon = isLoading     ? IconKind::Clipboard
                          : isSearching ? IconKind::SearchOff
                          : isHistory   ? IconKind::Clipboard
                                        : IconKind::Pin;
    // The pixmap is redrawn on every call at the current device pixel ratio.
    m_icon->setPixmap(Icons::pixmap(icon, 28, QColor(255, 255, 255, 64), devicePixelRatioF()));
    // The problem text applies only to the plain empty history; searches, loading and boards keep
    // their usual sentence.
    if (m_problem && isHistory && !isSearching && !isLoading)
        m_text->setText(tr("Your clipboard history cannot be saved right now (%1). "
                           "New copies are kept and saved once it can be.")
                            .arg(*m_problem));
    else
        m_text->setText(textFor(isHistory, isSearching, isLoading));
}

QString OverlayEmptyState::text() const {
    return m_text->text();
}

} // namespace quillet

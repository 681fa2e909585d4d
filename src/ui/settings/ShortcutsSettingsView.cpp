#include "ui/settings/ShortcutsSettingsView.h"

#include "services/SettingsService.h"
#include "ui/settings/SettingsRows.h"
#include "ui/settings/SettingsWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillet {
namespace {

QWidget* shortcutRow(const QString& name, QLabel** value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(name, row), 1);
    *value = new QLabel(row);
    (*value)->setStyleSheet(QStringLiteral("font-weight: 600;"));
    layout->addWidget(*value);
    return row;
}

} // namespace

ShortcutsSettingsView::ShortcutsSettingsView(SettingsWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* content = nullptr;
    outer->addWidget(SettingsRows::scrollingPage(&content, this));
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    column->addWidget(SettingsRows::group(
        QStringLiteral("Keyboard shortcuts"),
        {shortcutRow(QStringLiteral("Show clipboard"), &m_overlay, content),
         shortcutRow(QStringLiteral("Close clipboard"), &m_closeOverlay, content),
         shortcutRow(QStringLiteral("Close search"), &m_closeSearch, content)},
        content));
    column->addStretch();
    refresh();
    connect(&m_window.services().settings, &SettingsService::changed, this,
            &ShortcutsSettingsView::refresh);
}

void ShortcutsSettingsView::refresh() {
    const AppSettings& s = m_window.services().settings.settings();
    m_overlay->setText(s.overlayHotkey.displayLabel());
    m_closeOverlay->setText(s.closeOverlayHotkey.displayLabel());
    m_closeSearch->setText(s.closeSearchHotkey.displayLabel());
}

} // namespace quillet

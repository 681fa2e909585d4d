#include "ui/settings/GuidesSettingsView.h"

#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "sync/supabase/SupabaseSetupSql.h"
#include "ui/settings/SettingsRows.h"
#include "ui/settings/SettingsWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

GuidesSettingsView::GuidesSettingsView(SettingsWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* content = nullptr;
    outer->addWidget(SettingsRows::scrollingPage(&content, this));
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    const QStringList steps{
        QStringLiteral("1. Create a Supabase project."),
        QStringLiteral("2. Run the setup SQL in the project's SQL editor."),
        QStringLiteral("3. Enter the project URL and anon key under General and save them."),
        QStringLiteral("4. Create a user under Authentication and sign in with it under General."),
        QStringLiteral("5. Set the same encryption passphrase under Privacy on every device.")};
    QWidgetList rows;
    for (const QString& step : steps) {
        auto* label = new QLabel(step, content);
        label->setWordWrap(true);
        rows.append(label);
    }
    column->addWidget(SettingsRows::group(QStringLiteral("Set up sync"), rows, content));
    auto* copy = SettingsRows::actionButton(QStringLiteral("Copy setup SQL"), content);
    connect(copy, &QPushButton::clicked, this,
            [] { QGuiApplication::clipboard()->setText(supabaseSetupSql::full()); });
    column->addWidget(copy);
    m_progress = SettingsRows::muted({}, content);
    column->addWidget(m_progress);
    column->addStretch();
}

void GuidesSettingsView::refresh() {
    const AppSettings& s = m_window.services().settings.settings();
    QStringList done;
    if (s.isSyncBackendConfigured())
        done << QStringLiteral("Configuration saved.");
    if (m_window.services().engine.currentUser())
        done << QStringLiteral("Signed in.");
    if (m_window.services().engine.isUnlocked())
        done << QStringLiteral("Passphrase set.");
    m_progress->setText(done.join(QLatin1Char(' ')));
}

} // namespace quillet

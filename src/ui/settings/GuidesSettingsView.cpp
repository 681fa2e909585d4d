/*
 * Builds the Supabase setup guide in the settings: a hint while sync is off or uses another
 * backend, and otherwise a prompt banner, six collapsible step cards and a troubleshooting list.
 * Each card's badge and done line come from isStepComplete, which reads the stored configuration
 * and the sync engine; at most one card is open, held in m_expanded. The General view's Project
 * URL field is read live for the dashboard links, the prompt and the API settings button, so the
 * window's General view must exist before this view is built. refresh() decides what is shown, and
 * updateCards() redraws the cards after a toggle, a URL edit or a refresh.
 */
#include "ui/settings/GuidesSettingsView.h"

#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "sync/SyncTexts.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/SettingsRows.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SupabaseSetupTexts.h"
#include "ui/widgets/AlertDialog.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {
namespace {

// Guide explanations use the same muted label as the settings rows.
QLabel* explanation(const QString& text, QWidget* parent) {
    return SettingsRows::muted(text, parent);
}

} // namespace

// Titles of steps 1 to 5; any other number, as used for step 6, gets the passphrase title.
QString GuidesSettingsView::stepTitle(int step) {
    switch (step) {
    case 1:
        return tr("Create a Supabase project");
    case 2:
        return tr("Configure this app");
    case 3:
        return tr("Database schema");
    case 4:
        return tr("Storage bucket");
    case 5:
        return tr("Create a user & sign in");
    default:
        break;
    }
    return tr("Set encryption passphrase");
}

// Only steps with a check in isStepComplete have a done line; the empty text for the others keeps
// their done label hidden.
QString GuidesSettingsView::doneLine(int step) {
    switch (step) {
    case 2:
        return tr("Configuration saved.");
    case 5:
        return tr("Signed in.");
    case 6:
        return tr("Passphrase configured on this device.");
    default:
        break;
    }
    return {};
}

// Pairs of symptom and cause, listed in this order under Troubleshooting with the symptom in bold.
QList<std::pair<QString, QString>> GuidesSettingsView::troubles() {
    return {
        {tr("Sync status shows \"JWT expired\" or session expired"),
         tr("Your sign-in session timed out. Sign out under Account, then sign in again.")},
        {tr("Sync status shows an auth error"),
         tr("Wrong email/password, or Project URL and publishable key do not match your Supabase "
            "project.")},
        {tr("Clips do not appear on other devices"),
         tr("Realtime is not enabled on clips, or devices use different encryption passphrases.")},
        {tr("Image sync fails with a row-level security error"),
         tr("Run Step 4: create the clipboard-blobs bucket and all four storage policies.")},
        {tr("Permission denied when inserting clips"),
         tr("Database RLS policies were not applied, or you are not signed in.")},
        {tr("Storage 403 on image overwrite"),
         tr("Storage needs select and update policies, not just insert (required for upsert).")},
        {tr("Sync status shows \"permission denied for table clips\""),
         tr("The project does not expose new tables to the API by itself. Run the grant line of "
            "Step 3 "
            "(or the whole schema SQL again): grant select, insert, update, delete on table "
            "public.clips, public.devices to authenticated;")},
        {tr("Deletions or pins don't sync, or sync says \"the project was set up for an earlier "
            "version\""),
         tr("Run the setup SQL again (Copy all setup SQL, then run it in the SQL editor). It adds "
            "the "
            "erased_at column, the clip_horizons, boards and workspaces tables and the triggers "
            "that "
            "keep deletions and the newer change, and leaves your data as it is.")},
        {tr("Image sync says an image is larger than the project's upload limit"),
         tr("The entry syncs without its image. Raise the upload size limit under Storage → "
            "Settings (50 MB on the free plan) to sync such images.")},
    };
}

GuidesSettingsView::GuidesSettingsView(SettingsWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window) {
    QWidget* content = SettingsRows::scrollingPage(this);
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    // Shown instead of the guide while refresh finds sync off or another backend.
    m_hint = new QLabel(tr("Enable multi-device sync with the Supabase backend under "
                           "General settings to see setup guides."),
                        content);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_guide = buildGuide();
    column->addWidget(m_guide);
    column->addStretch();
    // The Project URL field drives the dashboard links and the prompt as it is typed.
    connect(m_window.general()->urlField(), &QLineEdit::textChanged, this,
            &GuidesSettingsView::updateCards);
    // The first step not yet complete starts open; the cards are only drawn by the first refresh,
    // toggle or URL edit.
    m_expanded = firstIncompleteStep();
}

// The action is copied into the click lambda, so it must capture what it needs by value or through
// this.
QPushButton* GuidesSettingsView::linkButton(const QString& label, QWidget* parent,
                                            std::function<void()> action) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QStringLiteral("secondaryButton"));
    connect(button, &QPushButton::clicked, this, [action] { action(); });
    return button;
}

// The text function runs at click time, so the copied text reflects the progress and URL at that
// moment; the label also becomes the accessible name.
QPushButton* GuidesSettingsView::copyButton(const QString& label, QWidget* parent,
                                            std::function<QString()> text) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QStringLiteral("secondaryButton"));
    button->setAccessibleName(label);
    connect(button, &QPushButton::clicked, this,
            [text] { QGuiApplication::clipboard()->setText(text()); });
    return button;
}

// Uses the URL as typed in General, not the stored one, so the links work before Save
// configuration; SupabaseSetupTexts builds the dashboard address from it and the path.
void GuidesSettingsView::openDashboard(const QString& path) const {
    const QString url = m_window.general()->urlField()->text();
    QDesktopServices::openUrl(QUrl(SupabaseSetupTexts::dashboardUrl(url, path)));
}

QWidget* GuidesSettingsView::stepContent(int step, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    // The left margin indents the step's body under its header.
    column->setContentsMargins(30, 0, 0, 6);
    auto* buttons = new QHBoxLayout();
    // Each call closes the current button row: a stretch after the buttons keeps them at the left,
    // the row joins the column, and a fresh row starts for the next buttons.
    const auto addButtons = [&column, &buttons] {
        buttons->addStretch();
        column->addLayout(buttons);
        buttons = new QHBoxLayout();
    };
    switch (step) {
    case 1:
        column->addWidget(explanation(
            tr("Sign in at %1 and create a project. Then copy your Project URL (Project "
               "Settings → Data API) and the publishable key (Project Settings → API Keys → "
               "\"Publishable key\"; the legacy anon key also works).")
                .arg(SupabaseSetupTexts::kWebDomain),
            box));
        buttons->addWidget(linkButton(tr("Open Supabase"), box, [] {
            QDesktopServices::openUrl(QUrl(SupabaseSetupTexts::kHomePage));
        }));
        // Kept so updateCards can hide it while the URL field is empty, since the dashboard
        // address is built from that field.
        m_apiSettings = linkButton(tr("API settings"), box,
                                   [this] { openDashboard(QStringLiteral("/settings/api-keys")); });
        buttons->addWidget(m_apiSettings);
        addButtons();
        break;
    case 2:
        column->addWidget(explanation(tr("Paste your Project URL and publishable "
                                         "key in General settings, then click Save "
                                         "configuration. Never use a secret key: "
                                         "Quillet refuses it."),
                                      box));
        buttons->addWidget(linkButton(tr("Go to General settings"), box, [this] {
            m_window.selectSection(SettingsSection::General);
        }));
        addButtons();
        break;
    case 3:
        column->addWidget(
            explanation(tr("In Supabase, open SQL → New query, paste the SQL below, and run "
                           "it. This creates the clips, devices and boards tables with row-level "
                           "security and grants them to signed-in users, the erased_at column, "
                           "the clip_horizons table and the triggers that keep deleted entries "
                           "and boards deleted and the newer change of each, and adds boards to "
                           "realtime; running it again is safe and leaves your data as it is."),
                        box));
        buttons->addWidget(linkButton(tr("Open SQL editor"), box,
                                      [this] { openDashboard(QStringLiteral("/sql/new")); }));
        // The step's SQL texts are trimmed before copying; the footer's "Copy all setup SQL"
        // copies the combined text untrimmed.
        buttons->addWidget(copyButton(tr("Copy schema SQL"), box, [] {
            return SyncTexts::setupSql(SyncTexts::SetupSql::Schema).trimmed();
        }));
        addButtons();
        // Step 3 has three button rows, each placed after its explanation.
        column->addWidget(
            explanation(tr("Enable realtime on the clips table so devices receive live updates. "
                           "Either open Database → Replication and enable clips under "
                           "supabase_realtime, or run:"),
                        box));
        buttons->addWidget(linkButton(tr("Open Replication"), box, [this] {
            openDashboard(QStringLiteral("/database/replication"));
        }));
        buttons->addWidget(copyButton(tr("Copy realtime SQL"), box, [] {
            return SyncTexts::setupSql(SyncTexts::SetupSql::Realtime).trimmed();
        }));
        addButtons();
        column->addWidget(
            explanation(tr("Then run the workspace SQL: its workspaces table keeps how every "
                           "device derives the encryption key from your passphrase (Argon2id "
                           "under a random salt). Without it the key stays passphrase-only."),
                        box));
        buttons->addWidget(copyButton(tr("Copy workspace SQL"), box, [] {
            return SyncTexts::setupSql(SyncTexts::SetupSql::Workspaces).trimmed();
        }));
        addButtons();
        break;
    case 4:
        column->addWidget(
            explanation(tr("Create a private clipboard-blobs bucket and storage policies so "
                           "encrypted image blobs sync. Text-only sync works without this step."),
                        box));
        buttons->addWidget(copyButton(tr("Copy bucket SQL"), box, [] {
            return SyncTexts::setupSql(SyncTexts::SetupSql::Bucket).trimmed();
        }));
        buttons->addWidget(copyButton(tr("Copy storage policies"), box, [] {
            return SyncTexts::setupSql(SyncTexts::SetupSql::StoragePolicies).trimmed();
        }));
        addButtons();
        break;
    case 5:
        column->addWidget(
            explanation(tr("In Supabase, open Authentication → Users, add a user with email "
                           "and password, then sign in under General settings with those "
                           "credentials."),
                        box));
        buttons->addWidget(linkButton(tr("Open Authentication"), box,
                                      [this] { openDashboard(QStringLiteral("/auth/users")); }));
        buttons->addWidget(linkButton(tr("Go to General settings"), box, [this] {
            m_window.selectSection(SettingsSection::General);
        }));
        addButtons();
        break;
    case 6:
        column->addWidget(
            explanation(tr("Use the same encryption passphrase on every synced device under "
                           "Settings → Privacy. Without it, other devices cannot decrypt "
                           "your clips."),
                        box));
        buttons->addWidget(linkButton(tr("Go to Privacy settings"), box, [this] {
            m_window.selectSection(SettingsSection::Privacy);
        }));
        addButtons();
        break;
    default:
        break;
    }
    // The row started by the last addButtons, or the first one for an unknown step, never joined a
    // layout, so nothing else owns it.
    delete buttons;
    return box;
}

QWidget* GuidesSettingsView::buildCard(int step, const QString& title, QWidget* content,
                                       QWidget* parent) {
    // Steps are 1-based and m_cards is 0-based, so the step must be 1 to 6.
    Card& card = m_cards[static_cast<std::size_t>(step - 1)];
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout();
    card.badge = new QLabel(box);
    card.badge->setFixedSize(22, 22);
    card.badge->setAlignment(Qt::AlignCenter);
    // Doubling '&' keeps QPushButton from reading it as a mnemonic marker, so "Create a user &
    // sign in" keeps its ampersand; the accessible name uses the plain title.
    card.header =
        new QPushButton(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")), box);
    card.header->setFlat(true);
    card.header->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-weight: 600; border: none; background: transparent;"
        " text-align: left; padding: 2px 4px; }"));
    card.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card.header->setAccessibleName(tr("Step %1: %2").arg(step).arg(title));
    // A click on the header opens or closes this card's body through toggleStep.
    connect(card.header, &QPushButton::clicked, this, [this, step] { toggleStep(step); });
    header->addWidget(card.badge);
    header->addWidget(card.header, 1);
    column->addLayout(header);
    card.content = content;
    card.done = new QLabel(box);
    card.done->setStyleSheet(QStringLiteral("color: #68D391; padding-left: 30px;"));
    // The done line goes inside the step's body, so it hides along with the body; the cast relies
    // on stepContent giving the body a QVBoxLayout.
    static_cast<QVBoxLayout*>(content->layout())->addWidget(card.done);
    column->addWidget(content);
    return box;
}

QWidget* GuidesSettingsView::buildGuide() {
    auto* guide = new QWidget(this);
    auto* column = new QVBoxLayout(guide);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(tr("Supabase setup guide"), guide);
    heading->setObjectName(QStringLiteral("groupTitle"));
    column->addWidget(heading);
    column->addWidget(explanation(tr("Clip content is encrypted on this device before "
                                     "upload. Supabase only stores ciphertext."),
                                  guide));
    // Collects the banner, the six cards and the footer for one untitled group.
    QWidgetList rows;
    auto* banner = new QWidget(guide);
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    auto* bannerTitle = new QLabel(tr("Stuck? Let AI walk you through setup"), banner);
    bannerTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    bannerColumn->addWidget(bannerTitle);
    bannerColumn->addWidget(
        explanation(tr("Copy a ready-made prompt with your progress and all SQL. Paste it into "
                       "ChatGPT, Claude, or any assistant."),
                    banner));
    auto* copyPrompt =
        copyButton(tr("Copy AI setup prompt"), banner, [this] { return aiSetupPrompt(); });
    copyPrompt->setObjectName(QStringLiteral("actionButton"));
    bannerColumn->addWidget(copyPrompt);
    bannerColumn->addWidget(linkButton(tr("Preview prompt"), banner, [this] { previewPrompt(); }),
                            0, Qt::AlignLeft);
    rows.append(banner);
    // Cards are built in step order, so m_cards[i] belongs to step i + 1.
    for (int step = 1; step <= 6; ++step) {
        QWidget* content = stepContent(step, guide);
        rows.append(buildCard(step, stepTitle(step), content, guide));
    }
    auto* footer = new QWidget(guide);
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->addWidget(
        copyButton(tr("Copy all setup SQL"), footer,
                   [] { return SyncTexts::setupSql(SyncTexts::SetupSql::All); }),
        0, Qt::AlignLeft);
    auto* troubleshooting = new QToolButton(footer);
    troubleshooting->setText(tr("? Troubleshooting"));
    troubleshooting->setCheckable(true);
    troubleshooting->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    troubleshooting->setArrowType(Qt::RightArrow); // down while expanded
    // Two handlers on toggled: this one flips the arrow, the one below shows or hides the list.
    connect(troubleshooting, &QToolButton::toggled, troubleshooting, [troubleshooting](bool open) {
        troubleshooting->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    troubleshooting->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-weight: 600; border: none; background: transparent; }"));
    footerColumn->addWidget(troubleshooting, 0, Qt::AlignLeft);
    m_troubleshootingList = new QWidget(footer);
    auto* list = new QVBoxLayout(m_troubleshootingList);
    list->setContentsMargins(0, 0, 0, 0);
    for (const auto& [symptomText, cause] : troubles()) {
        auto* symptom = new QLabel(symptomText, m_troubleshootingList);
        symptom->setStyleSheet(QStringLiteral("font-weight: 600;"));
        symptom->setWordWrap(true);
        list->addWidget(symptom);
        list->addWidget(explanation(cause, m_troubleshootingList));
    }
    // Starts folded, matching the button's unchecked state.
    m_troubleshootingList->hide();
    connect(troubleshooting, &QToolButton::toggled, m_troubleshootingList, &QWidget::setVisible);
    footerColumn->addWidget(m_troubleshootingList);
    rows.append(footer);
    column->addWidget(SettingsRows::group({}, rows, guide));
    return guide;
}

// Only steps 2, 5 and 6 have a check: a complete stored URL and key, a signed-in user and an
// unlocked engine; steps 1, 3 and 4 always report incomplete.
bool GuidesSettingsView::isStepComplete(int step) const {
    const AppSettings& s = m_window.services().settings.settings();
    SyncEngine& engine = m_window.services().engine;
    switch (step) {
    case 2:
        return SupabaseSyncConfig{s.supabaseUrl, s.supabaseAnonKey}.isComplete();
    case 5:
        return engine.currentUser().has_value();
    case 6:
        return engine.isUnlocked();
    default:
        return false;
    }
}

// Returns the lowest step whose check fails, or 1 when all pass.
int GuidesSettingsView::firstIncompleteStep() const {
    for (int step = 1; step <= 6; ++step) {
        if (!isStepComplete(step))
            return step;
    }
    return 1;
}

void GuidesSettingsView::toggleStep(int step) {
    // Clicking the open step closes it; any other step opens and closes the previous one.
    m_expanded = m_expanded == step ? std::nullopt : std::optional<int>(step);
    updateCards();
}

// The prompt gets four flags: whether a URL is typed in General, then the checks of steps 2, 5 and
// 6.
QString GuidesSettingsView::aiSetupPrompt() const {
    return SupabaseSetupTexts::aiPrompt(
        {!m_window.general()->urlField()->text().trimmed().isEmpty(), isStepComplete(2),
         isStepComplete(5), isStepComplete(6)});
}

QCoro::Task<> GuidesSettingsView::previewPrompt() {
    const QString prompt = aiSetupPrompt();
    QPointer<AlertDialog> dialog =
        new AlertDialog(this, IconKind::Clipboard, tr("AI setup prompt"));
    dialog->content()->addWidget(
        explanation(tr("Copy this prompt into ChatGPT, Claude, or another assistant. It includes "
                       "your progress and all SQL needed for Supabase."),
                    dialog));
    auto* text = new QPlainTextEdit(prompt, dialog);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // At most 500 points wide and half the screen high; the text scrolls inside.
    const QScreen* screen = this->screen();
    // An available height of 1040 caps the text at 520 high; a screen of 500 gives 250, which also
    // lowers the minimum height from 280 to 250; with no screen the cap is 400.
    const int highest = screen ? screen->availableGeometry().height() / 2 : 400;
    text->setMinimumSize(480, std::min(280, highest));
    text->setMaximumSize(500, highest);
    dialog->content()->addWidget(text);
    // Close rejects the dialog; Copy prompt only sets the clipboard, so the dialog stays open.
    connect(dialog->addButton(tr("Close"), false), &QPushButton::clicked, dialog, &QDialog::reject);
    connect(dialog->addButton(tr("Copy prompt"), true), &QPushButton::clicked, dialog,
            [prompt] { QGuiApplication::clipboard()->setText(prompt); });
    // Awaited until the dialog closes.
    auto run = AlertDialog::run(dialog);
    co_await run;
}

void GuidesSettingsView::refresh() {
    const AppSettings& s = m_window.services().settings.settings();
    // Same condition the General view uses for showing its project part.
    const bool shown = s.multiDeviceSyncEnabled && s.syncBackendType == SyncBackendType::Supabase;
    m_hint->setVisible(!shown);
    m_guide->setVisible(shown);
    // A step the user opened that is now complete folds back to the first open one.
    if (m_expanded && isStepComplete(*m_expanded))
        m_expanded = firstIncompleteStep();
    updateCards();
}

void GuidesSettingsView::updateCards() {
    // All six cards are redrawn each time, each from its own isStepComplete.
    for (int step = 1; step <= 6; ++step) {
        Card& card = m_cards[static_cast<std::size_t>(step - 1)];
        const bool complete = isStepComplete(step);
        // A complete step shows a check mark instead of its number.
        card.badge->setText(complete ? QStringLiteral("\u2714") : QString::number(step));
        card.badge->setStyleSheet(
            complete ? QStringLiteral("color: #68D391; font-weight: 700;")
                     : QStringLiteral("color: white; background: rgba(10, 132, 255, 0.35);"
                                      " border-radius: 11px; font-weight: 600;"));
        // Only the expanded step's body is visible; with none expanded, all are folded.
        card.content->setVisible(m_expanded == step);
        card.done->setText(doneLine(step));
        // Shown only when the step is complete and has a done line, which limits it to steps 2, 5
        // and 6.
        card.done->setVisible(complete && !card.done->text().isEmpty());
    }
    // The text is not trimmed here, so a URL field holding only spaces still shows the button.
    m_apiSettings->setVisible(!m_window.general()->urlField()->text().isEmpty());
}

} // namespace quillet

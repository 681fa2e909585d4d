/*
 * Builds the texts of the hosted-backend setup guide: it pulls the project reference out of a
 * project URL, turns that into a link into the project's dashboard, and fills a chat-assistant
 * prompt with the user's progress and the setup SQL. projectRef feeds dashboardUrl. aiPrompt
 * stands apart: it fills each %%MARKER%% of kPromptTemplate, using checklist lines built from the
 * Progress flags, the home page constant and SQL blocks taken from SyncTexts. Every function is
 * static and keeps no state, so they can be called in any order.
 */
#include "ui/settings/SupabaseSetupTexts.h"

#include "sync/SyncTexts.h"

#include <QUrl>

namespace quillet {
namespace {

// The assistant prompt; the markers are replaced by the progress, the home page and the SQL.
const char* const kPromptTemplate =
    "You are helping me finish setting up a Supabase project as the sync backend for Quillet — a "
    "cross-device clipboard app (desktop and mobile).\n"
    "\n"
    "## How Quillet uses Supabase\n"
    "\n"
    "- Clip text and images are encrypted on my device with a passphrase I choose before anything "
    "is uploaded.\n"
    "- Supabase only ever stores ciphertext and encrypted blobs — never plaintext clipboard "
    "content.\n"
    "- Supabase Auth identifies me; row-level security (RLS) ensures I can only access my own rows "
    "and storage objects.\n"
    "- PostgreSQL tables store clip metadata and ciphertext; Supabase Storage holds encrypted "
    "image blobs; Supabase Realtime pushes live clip updates to other devices.\n"
    "\n"
    "## What I need from you\n"
    "\n"
    "Walk me through the remaining Supabase dashboard steps one at a time. For each step:\n"
    "1. Tell me exactly where to click in the Supabase dashboard (menu paths).\n"
    "2. Give me the exact SQL to paste when SQL is required, or confirm what to toggle in the UI.\n"
    "3. Ask me to confirm success before moving on.\n"
    "4. If something fails, help diagnose using the troubleshooting notes at the end.\n"
    "\n"
    "Do not skip steps. Text-only sync works without storage; image sync requires the storage "
    "bucket and policies.\n"
    "\n"
    "## My current progress\n"
    "\n"
    "%%PROGRESS%%\n"
    "\n"
    "## Setup steps (Supabase + app)\n"
    "\n"
    "### 1. Create a Supabase project (if not done)\n"
    "1. Sign in at %%HOME_PAGE%% and create a project.\n"
    "2. Copy the Project URL (Project Settings → Data API).\n"
    "3. Copy the publishable key (Project Settings → API Keys → \"Publishable key\", "
    "`sb_publishable_…`; the legacy anon key also works). Never use a secret key (`sb_secret_…` "
    "or the legacy service_role key): it bypasses row-level security, and Quillet refuses it.\n"
    "4. In Quillet: Settings → General → enable Multi-device sync → select Supabase → paste URL "
    "and publishable key → Save configuration.\n"
    "\n"
    "### 2. Database schema\n"
    "Open SQL → New query in the Supabase dashboard, paste and run:\n"
    "\n"
    "```sql\n"
    "%%SCHEMA_SQL%%\n"
    "```\n"
    "\n"
    "This creates:\n"
    "- `public.clips` — encrypted clip records (ciphertext column, optional blob_path for images)\n"
    "- `public.devices` — device heartbeats per user\n"
    "- `public.boards` — pin boards (label, colour and order in the clear, as the clips' public "
    "metadata carries them), added to realtime by the same SQL\n"
    "- the `erased_at` column of clips, the `public.clip_horizons` table and triggers that keep a "
    "deleted clip or board deleted (a tombstone without content) and ignore a write older than "
    "the stored one\n"
    "- RLS policies so each user can only read/write their own rows\n"
    "- grants of the tables to the `authenticated` role (new projects no longer expose new "
    "tables to the Data API by themselves) and an index for the app's reads\n"
    "\n"
    "Then run the workspace record's SQL:\n"
    "\n"
    "```sql\n"
    "%%WORKSPACES_SQL%%\n"
    "```\n"
    "\n"
    "- `public.workspaces` — one row per user saying how every device derives the encryption key "
    "from the passphrase (Argon2id under a random salt); users may create and read their own but "
    "never change its salt or parameters. Without it the key stays passphrase-only.\n"
    "\n"
    "The SQL is safe to run again and leaves existing data as it is.\n"
    "\n"
    "### 3. Enable Realtime on clips\n"
    "Devices need live updates when clips change. Either:\n"
    "- Database → Replication → under `supabase_realtime`, enable the `clips` table, OR\n"
    "- Run in the SQL editor:\n"
    "\n"
    "```sql\n"
    "%%REALTIME_SQL%%\n"
    "```\n"
    "\n"
    "### 4. Storage bucket (required for image sync; optional for text-only)\n"
    "Create a private bucket and policies so authenticated users can only access blobs under their "
    "own user ID folder (`{user_id}/{clip_id}`).\n"
    "\n"
    "Run in the SQL editor:\n"
    "\n"
    "```sql\n"
    "%%BUCKET_SQL%%\n"
    "```\n"
    "\n"
    "Then run the storage policies:\n"
    "\n"
    "```sql\n"
    "%%STORAGE_SQL%%\n"
    "```\n"
    "\n"
    "All four policies (insert, select, update, delete) are required — update is needed when the "
    "app upserts/overwrites blobs.\n"
    "\n"
    "### 5. Create a Supabase Auth user\n"
    "1. Open Authentication → Users → Add user.\n"
    "2. Set email and password.\n"
    "3. In Quillet → Settings → General, sign in with those credentials.\n"
    "\n"
    "### 6. Encryption passphrase (in the app, not Supabase)\n"
    "In Quillet → Settings → Privacy, set an encryption passphrase. Use the exact same passphrase "
    "on every device that should decrypt the same clips. Supabase cannot recover this passphrase.\n"
    "\n"
    "## Verification checklist\n"
    "\n"
    "After setup, confirm:\n"
    "- [ ] `clips`, `devices`, `boards`, `clip_horizons` and `workspaces` tables exist with RLS "
    "enabled\n"
    "- [ ] `clips` and `boards` are in the `supabase_realtime` publication\n"
    "- [ ] `clipboard-blobs` bucket exists and is private\n"
    "- [ ] Four storage policies exist on `storage.objects` for `clipboard-blobs`\n"
    "- [ ] I can sign in from Quillet without auth errors\n"
    "- [ ] A test clip appears on another signed-in device with the same passphrase\n"
    "\n"
    "## Troubleshooting\n"
    "\n"
    "| Symptom | Likely cause |\n"
    "| --- | --- |\n"
    "| JWT expired / session expired | Sign out and sign in again in the app |\n"
    "| Auth error on sync | Wrong email/password, or Project URL/publishable key mismatch |\n"
    "| Clips not on other devices | Realtime not enabled on `clips`, or different encryption "
    "passphrase |\n"
    "| RLS error on `storage.objects` | Missing `clipboard-blobs` bucket or storage policies |\n"
    "| Permission denied inserting clips | RLS policies not applied, or not signed in |\n"
    "| permission denied for table clips (42501) | Tables not granted to the API: run "
    "`%%GRANT_SQL%%` "
    "|\n"
    "| Deletions or pins don't sync / \"the project was set up for an earlier version\" | Run "
    "the setup SQL again: it adds the `erased_at` column, the `clip_horizons`, `boards` and "
    "`workspaces` tables and the triggers, and leaves the data as it is |\n"
    "| Storage 403 on image overwrite | Missing select/update storage policies (upsert needs them) "
    "|\n"
    "\n"
    "Start with the first incomplete item in \"My current progress\" and guide me through it.\n";

} // namespace

// kProjectDomainSuffix begins with a dot, so the endsWith test in projectRef accepts only hosts
// under the project domain; a host such as xsupabase.co, which merely ends in the same letters, is
// turned away.
const QString SupabaseSetupTexts::kHomePage = QStringLiteral("https://supabase.com");
const QString SupabaseSetupTexts::kWebDomain = QStringLiteral("supabase.com");
const QString SupabaseSetupTexts::kDashboard = QStringLiteral("https://supabase.com/dashboard");
const QString SupabaseSetupTexts::kProjectDomainSuffix = QStringLiteral(".supabase.co");

std::optional<QString> SupabaseSetupTexts::projectRef(const QString& url) {
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // StrictMode makes QUrl reject malformed text rather than repair it, so isValid screens it
    // out. Text without a scheme, such as abcd.supabase.co, parses as a path with an empty host
    // and so fails the suffix check below.
    const QUrl parsed(trimmed, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString host = parsed.host();
    if (!host.endsWith(kProjectDomainSuffix))
        return std::nullopt;
    // section takes everything before the first dot; a host that starts with the dot leaves it
    // empty, which the next check turns into nothing.
    const QString first = host.section(QLatin1Char('.'), 0, 0);
    if (first.isEmpty())
        return std::nullopt;
    return first;
}

QString SupabaseSetupTexts::dashboardUrl(const QString& url, const QString& path) {
    const auto ref = projectRef(url);
    // An empty or unparseable URL, or a host outside the project domain, falls back to the
    // dashboard's front page, so the link still leads somewhere useful.
    if (!ref)
        return kDashboard;
    return kDashboard + QStringLiteral("/project/") + *ref + path;
}

// Seven checklist lines in the order of the template's steps. Four of them follow the Progress
// flags. The schema, realtime and storage lines are always unchecked, because Progress carries no
// flag for them.
QString SupabaseSetupTexts::aiPrompt(const Progress& progress) {
    const QStringList lines{
        progress.projectUrlEntered
            ? QStringLiteral(
                  "[x] Supabase project created (Project URL and publishable key obtained)")
            : QStringLiteral(
                  "[ ] Create a Supabase project and copy Project URL + publishable key"),
        progress.configSaved
            ? QStringLiteral("[x] Quillet app is configured with Project URL and publishable key")
            : QStringLiteral("[ ] Paste Project URL and publishable key in Quillet \u2192 Settings "
                             "\u2192 General \u2192 Save configuration"),
        QStringLiteral("[ ] Run database schema SQL (clips, devices and boards tables with RLS, "
                       "grants and triggers) and the workspace SQL"),
        QStringLiteral("[ ] Enable Realtime on the clips table"),
        QStringLiteral("[ ] Create private clipboard-blobs storage bucket + four storage policies"),
        progress.signedIn
            ? QStringLiteral("[x] Signed in to Quillet with a Supabase Auth user")
            : QStringLiteral("[ ] Create a Supabase Auth user and sign in from the app"),
        progress.passphraseSet
            ? QStringLiteral(
                  "[x] Encryption passphrase set in Quillet \u2192 Settings \u2192 Privacy")
            : QStringLiteral("[ ] Set the same encryption passphrase on every synced device")};
    // The template holds non-ASCII characters such as arrows and dashes, so it is decoded as
    // UTF-8. Each replace below substitutes every occurrence of its marker.
    QString prompt = QString::fromUtf8(kPromptTemplate);
    prompt.replace(QLatin1String("%%PROGRESS%%"), lines.join(QLatin1Char('\n')));
    prompt.replace(QLatin1String("%%HOME_PAGE%%"), kHomePage);
    // The SQL blocks are trimmed so that no blank lines appear inside the fenced code blocks of
    // the template.
    prompt.replace(QLatin1String("%%SCHEMA_SQL%%"),
                   SyncTexts::setupSql(SyncTexts::SetupSql::Schema).trimmed());
    prompt.replace(QLatin1String("%%WORKSPACES_SQL%%"),
                   SyncTexts::setupSql(SyncTexts::SetupSql::Workspaces).trimmed());
    prompt.replace(QLatin1String("%%REALTIME_SQL%%"),
                   SyncTexts::setupSql(SyncTexts::SetupSql::Realtime).trimmed());
    prompt.replace(QLatin1String("%%BUCKET_SQL%%"),
                   SyncTexts::setupSql(SyncTexts::SetupSql::Bucket).trimmed());
    prompt.replace(QLatin1String("%%STORAGE_SQL%%"),
                   SyncTexts::setupSql(SyncTexts::SetupSql::StoragePolicies).trimmed());
    prompt.replace(QLatin1String("%%GRANT_SQL%%"),
                   SyncTexts::setupSql(SyncTexts::SetupSql::Grants));
    // The final trim drops the template's trailing newline, so the prompt ends on its last
    // sentence.
    return prompt.trimmed();
}

} // namespace quillet

/*
 * Runs the Privacy section: the encryption passphrase and its hint, how the sync key is derived
 * and the step that strengthens it, biometric protection and viewing of the stored passphrase, a
 * download of synced data, and the capture and selection groups. The constructor builds the
 * widgets once. refresh then sets their text, visibility and enabled state from the settings, the
 * sync engine and the screen state shared through SettingsWindow (biometric availability, a
 * pending biometric request, the downloading flag, the error message). Each action is a coroutine
 * that keeps a QPointer to the view, because the window can close while it waits. After resuming,
 * it touches the view's widgets only if that pointer is still valid, and reports failures through
 * the window's error message.
 */
#include "ui/settings/PrivacySettingsView.h"

#include "core/PlatformLabels.h"
#include "core/QuilletError.h"
#include "services/BiometricAuthService.h"
#include "services/ExportFileService.h"
#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "sync/SyncTexts.h"
#include "ui/settings/CaptureSettingsGroup.h"
#include "ui/settings/SelectionSettingsGroup.h"
#include "ui/settings/SettingsRows.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/widgets/AlertDialog.h"
#include "utils/PassphraseStrength.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace quillet {
PrivacySettingsView::PrivacySettingsView(SettingsWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window) {
    QWidget* content = SettingsRows::scrollingPage(this);
    // The cast depends on the scrolling page's content being laid out with a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(content->layout());

    m_explanation = new QLabel(content);
    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);

    m_savedRow = new QWidget(content);
    auto* saved = new QHBoxLayout(m_savedRow);
    saved->setContentsMargins(0, 0, 0, 0);
    // A green check mark placed before the saved-passphrase text; the row shows only while a
    // passphrase is set.
    auto* check = new QLabel(QStringLiteral("\u2714"), m_savedRow);
    check->setStyleSheet(QStringLiteral("color: #68D391;"));
    m_savedText = new QLabel(m_savedRow);
    saved->addWidget(check);
    saved->addWidget(m_savedText, 1);
    QWidget* passphrase =
        SettingsRows::configField(tr("Encryption passphrase"), tr("Enter new passphrase"), true,
                                  &m_passphrase, &m_passphraseLabel, content);
    QWidget* confirm = SettingsRows::configField(tr("Confirm passphrase"), tr("Confirm passphrase"),
                                                 true, &m_confirm, &m_confirmLabel, content);
    QWidget* hint = SettingsRows::configField(tr("Passphrase hint"),
                                              tr("Optional reminder, e.g. \"1Password vault\""),
                                              false, &m_hint, nullptr, content);
    // How hard the passphrase being typed is to guess, said plainly.
    m_strength = new QLabel(content);
    m_strength->setWordWrap(true);
    m_strength->setObjectName(QStringLiteral("passphraseStrength"));
    column->addWidget(SettingsRows::group(
        tr("End-to-end encryption"), {m_savedRow, passphrase, m_strength, confirm, hint}, content));
    // Every edit of either passphrase field brings the screen up to date.
    connect(m_passphrase, &QLineEdit::textEdited, &m_window, &SettingsWindow::refresh);
    connect(m_confirm, &QLineEdit::textEdited, &m_window, &SettingsWindow::refresh);

    m_save = SettingsRows::actionButton(tr("Save passphrase"), content);
    connect(m_save, &QPushButton::clicked, this, [this] { savePassphrase(); });
    column->addWidget(m_save);
    m_change = SettingsRows::actionButton(tr("Change passphrase"), content);
    connect(m_change, &QPushButton::clicked, this, [this] { changePassphrase(); });
    column->addWidget(m_change);

    auto* keyBox = new QWidget(content);
    auto* keyColumn = new QVBoxLayout(keyBox);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    m_keyText = SettingsRows::muted({}, keyBox);
    m_strengthen = SettingsRows::actionButton(tr("Strengthen encryption"), keyBox);
    connect(m_strengthen, &QPushButton::clicked, this, [this] { strengthenEncryption(); });
    keyColumn->addWidget(m_keyText);
    keyColumn->addWidget(m_strengthen);
    m_keyGroup = SettingsRows::group(tr("Key protection"), {keyBox}, content);
    column->addWidget(m_keyGroup);

    m_protectionToggleRow = new QWidget(content);
    auto* toggle = new QHBoxLayout(m_protectionToggleRow);
    toggle->setContentsMargins(0, 0, 0, 0);
    m_protectionToggleLabel = new QLabel(m_protectionToggleRow);
    m_protection = new QCheckBox(m_protectionToggleRow);
    m_protection->setObjectName(QStringLiteral("switch"));
    m_protectionToggleLabel->setBuddy(m_protection);
    toggle->addWidget(m_protectionToggleLabel, 1);
    toggle->addWidget(m_protection);
    connect(m_protection, &QCheckBox::toggled, this,
            [this](bool on) { toggleBiometricProtection(on); });
    m_protectionUnavailable = SettingsRows::muted({}, content);
    auto* protectionBox = new QWidget(content);
    auto* protectionColumn = new QVBoxLayout(protectionBox);
    protectionColumn->setContentsMargins(0, 0, 0, 0);
    protectionColumn->addWidget(m_protectionToggleRow);
    protectionColumn->addWidget(m_protectionUnavailable);
    m_protectionGroup = SettingsRows::group(tr("Passphrase protection"), {protectionBox}, content);
    column->addWidget(m_protectionGroup);
    // Left without text here; refresh names the biometric method on it.
    m_reveal = SettingsRows::actionButton({}, content);
    connect(m_reveal, &QPushButton::clicked, this, [this] { revealStoredPassphrase(); });
    column->addWidget(m_reveal);

    auto* dataBox = new QWidget(content);
    auto* dataColumn = new QVBoxLayout(dataBox);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    m_dataText = SettingsRows::muted({}, dataBox);
    m_download = SettingsRows::actionButton(tr("Download my data"), dataBox);
    connect(m_download, &QPushButton::clicked, this, [this] { downloadSyncData(); });
    // Hidden until the export reports progress or the archive is being written.
    m_downloadProgress = SettingsRows::muted({}, dataBox);
    m_downloadProgress->hide();
    dataColumn->addWidget(m_dataText);
    dataColumn->addWidget(m_download);
    dataColumn->addWidget(m_downloadProgress);
    m_dataGroup = SettingsRows::group(tr("Your synced data"), {dataBox}, content);
    column->addWidget(m_dataGroup);
    // What is kept follows the passphrase, where the section's keyboard starts.
    const SettingsServices& services = m_window.services();
    m_capture =
        new CaptureSettingsGroup(services.settings, services.capture, services.history, content);
    connect(m_capture, &CaptureSettingsGroup::storeFailed, this, &PrivacySettingsView::failWith);
    column->addWidget(m_capture);
    auto* selection = new SelectionSettingsGroup(services.settings, content);
    connect(selection, &SelectionSettingsGroup::storeFailed, this, &PrivacySettingsView::failWith);
    column->addWidget(selection);
    m_request = new QLabel(content);
    m_request->setObjectName(QStringLiteral("statusLine"));
    m_request->setWordWrap(true);
    column->addWidget(m_request);
    m_message = SettingsRows::messageLine(content);
    column->addWidget(m_message);
    column->addStretch();

    // The hint field is filled once here and never by refresh, so refreshes while the user edits
    // the hint do not undo the typing.
    m_hint->setText(m_window.services().settings.settings().passphraseHint);
}

QString PrivacySettingsView::biometricLabel() const {
    const auto& availability = m_window.state().biometricAvailability;
    // When no availability is known, the generic word "Biometrics" names the method.
    return availability ? availability->label : tr("Biometrics");
}

bool PrivacySettingsView::passphraseSet() const {
    // A passphrase counts as set when the sync engine is unlocked, not when a setting holds one.
    return m_window.services().engine.isUnlocked();
}

void PrivacySettingsView::refresh() {
    const AppSettings& s = m_window.services().settings.settings();
    SyncEngine& engine = m_window.services().engine;
    const SettingsScreenState& state = m_window.state();
    // set decides the labels: the "New …" wording, "Save hint" instead of "Save passphrase", and
    // whether Change passphrase shows.
    const bool set = passphraseSet();
    m_explanation->setText(
        set ? tr("Your encryption passphrase is saved on this device. To set a new "
                 "one, enter it below and tap Change passphrase — this erases all "
                 "local clipboard history, including pins.")
            : tr("Set the same encryption passphrase on every synced device."));
    m_savedRow->setVisible(set);
    m_savedText->setText(s.passphraseHint.isEmpty()
                             ? tr("Passphrase saved on this device")
                             : tr("Passphrase saved — hint: %1").arg(s.passphraseHint));
    m_passphraseLabel->setText(set ? tr("New encryption passphrase") : tr("Encryption passphrase"));
    m_passphrase->setAccessibleName(m_passphraseLabel->text());
    m_confirmLabel->setText(set ? tr("Confirm new passphrase") : tr("Confirm passphrase"));
    m_confirm->setPlaceholderText(m_confirmLabel->text());
    m_confirm->setAccessibleName(m_confirmLabel->text());
    m_save->setText(set ? tr("Save hint") : tr("Save passphrase"));
    m_change->setVisible(set);
    // The sync email is passed to the rating along with the passphrase; with no rating the
    // strength line is hidden.
    const auto rating = PassphraseStrength::rate(m_passphrase->text(), {s.syncEmail});
    m_strength->setVisible(rating.has_value());
    if (rating) {
        // Indexed by the rating level, so the level must be 0 to 3: red, amber, then green for the
        // two strongest.
        static constexpr const char* kColors[] = {"#FC8181", "#FBBF24", "#68D391", "#68D391"};
        m_strength->setText(tr("Strength: %1").arg(rating->text));
        m_strength->setStyleSheet(
            QStringLiteral("color: %1;").arg(QLatin1String(kColors[int(rating->level)])));
    }

    // How the account's key is derived, and the way to strengthen it.
    using KeyFormat = SyncEngine::KeyFormat;
    const KeyFormat format = engine.keyFormat();
    // The key group needs sync on, a passphrase set and a known format; Unknown shares the
    // Passphrase text below, but the group stays hidden for it.
    m_keyGroup->setVisible(s.multiDeviceSyncEnabled && set && format != KeyFormat::Unknown);
    switch (format) {
    case KeyFormat::Unknown:
    case KeyFormat::Passphrase:
        m_keyText->setText(tr(
            "Your synced history is encrypted with a key made quickly from the passphrase alone: "
            "anyone with a copy of your Supabase project could try many passphrases a second. "
            "Strengthen encryption to derive the key with Argon2id, which makes every guess "
            "slow. Every device of this account then needs this version of Quillet."));
        break;
    case KeyFormat::Strengthening:
        // Progress from the engine, e.g. 120 strengthened of 400 gives "120 of 400 records
        // encrypted again".
        m_keyText->setText(tr("Strengthening encryption… %1 of %2 records encrypted again. Sync "
                              "goes on meanwhile; if this device stops, another one of the account "
                              "finishes it.")
                               .arg(engine.strengthenedCount())
                               .arg(engine.toStrengthenCount()));
        break;
    case KeyFormat::Argon2id:
        m_keyText->setText(tr(
            "Strong: the key is derived with Argon2id, slow and memory-hard for every guess, under "
            "your account's own random salt."));
        break;
    }
    // The button shows only for the passphrase-only format, and the engine decides whether it can
    // be pressed.
    m_strengthen->setVisible(format == KeyFormat::Passphrase);
    m_strengthen->setEnabled(engine.canStrengthen());

    const auto& availability = state.biometricAvailability;
    m_protectionGroup->setVisible(availability.has_value());
    if (availability) {
        // Blocks toggled while the switch is set from the stored value, so refresh never starts
        // toggleBiometricProtection.
        const QSignalBlocker block(m_protection);
        m_protectionToggleRow->setVisible(availability->isAvailable);
        m_protectionUnavailable->setVisible(!availability->isAvailable);
        m_protectionToggleLabel->setText(
            tr("Require %1 to view passphrase").arg(availability->label));
        m_protection->setAccessibleName(m_protectionToggleLabel->text());
        m_protection->setChecked(s.passphraseBiometricProtectionEnabled);
        m_protectionUnavailable->setText(
            tr("%1 is not set up on this device. Add it in system settings to protect "
               "your passphrase.")
                .arg(availability->label));
    }
    // Viewing needs all four: a passphrase set, protection turned on, availability known and the
    // method available.
    const bool canReveal =
        set && s.passphraseBiometricProtectionEnabled && availability && availability->isAvailable;
    m_reveal->setVisible(canReveal);
    m_reveal->setText(tr("View passphrase with %1").arg(biometricLabel()));

    // A download needs a configured backend, a signed-in user and a passphrase; the group shows
    // whenever sync is on, and the text then says what is missing.
    const bool canDownload = s.isSyncBackendConfigured() && engine.currentUser().has_value() && set;
    m_dataGroup->setVisible(s.multiDeviceSyncEnabled);
    m_dataText->setText(canDownload
                            ? tr("Download a ZIP file with all decrypted clipboard items from "
                                 "your sync backend to your Downloads folder.")
                            : tr("Sign in under General settings and set your encryption "
                                 "passphrase to download synced data."));
    m_download->setText(state.isDownloading ? tr("Downloading…") : tr("Download my data"));
    m_download->setEnabled(canDownload && !state.isDownloading);
    // While a fingerprint prompt is up, what it asks for shows and nothing else can start.
    const bool prompting = state.biometricRequest.has_value();
    m_request->setText(state.biometricRequest.value_or(QString()));
    m_request->setVisible(prompting);
    // While a prompt is pending, save, change, the protection switch and reveal are disabled, so a
    // second prompt cannot start.
    for (QWidget* control : {static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_change),
                             static_cast<QWidget*>(m_protection), static_cast<QWidget*>(m_reveal)})
        control->setEnabled(!prompting);
    m_message->setText(state.errorMessage.value_or(QString()));
    m_message->setVisible(state.errorMessage.has_value());
}

QString PrivacySettingsView::requestText() const {
    // isVisibleTo(this) checks the line's own visibility, so the text is reported even while the
    // view itself is not on screen.
    return m_request->isVisibleTo(this) ? m_request->text() : QString();
}

void PrivacySettingsView::failWith(const QString& message) {
    m_window.setErrorMessage(message);
}

// Puts the request on the screen, refreshes, awaits the biometric prompt, then clears it; with no
// biometric service ok stays false and the failure message is shown. For a fingerprint reader and
// purpose "view your encryption passphrase", the line reads "Touch the fingerprint reader to view
// your encryption passphrase…".
QCoro::Task<bool> PrivacySettingsView::authenticate(QString purpose) {
    BiometricAuthService* biometrics = m_window.services().biometrics;
    QPointer<PrivacySettingsView> self(this);
    bool ok = false;
    if (biometrics) {
        // The system shows no dialog of its own: the screen says what is asked until the answer.
        const QString label = biometricLabel();
        m_window.state().biometricRequest =
            label == PlatformLabels::fingerprintLabel()
                ? tr("Touch the fingerprint reader to %1…").arg(purpose)
                : tr("Authenticate with %1 to %2…").arg(label, purpose);
        m_window.refresh();
        auto prompt =
            biometrics->authenticate(tr("Authenticate with %1 to %2").arg(label, purpose));
        ok = co_await prompt;
        if (self) {
            m_window.state().biometricRequest.reset();
            m_window.refresh();
        }
    }
    if (!ok && self)
        failWith(tr("%1 authentication failed or was canceled").arg(biometricLabel()));
    // A success still counts as false once the view is gone, so callers stop instead of using it.
    co_return ok&& self;
}

QCoro::Task<> PrivacySettingsView::strengthenEncryption() {
    QPointer<PrivacySettingsView> self(this);
    SettingsWindow& window = m_window;
    // A previous error is cleared before the engine step; a new failure sets it again.
    window.setErrorMessage(std::nullopt);
    try {
        auto strengthen = window.services().engine.strengthenEncryption();
        co_await strengthen;
    } catch (const std::exception& e) {
        if (self)
            failWith(tr("Failed to strengthen encryption: %1").arg(SyncTexts::errorText(e)));
    }
}

QCoro::Task<bool> PrivacySettingsView::authenticateForChange() {
    // With protection off, a change needs no prompt and goes ahead.
    if (!m_window.services().settings.settings().passphraseBiometricProtectionEnabled)
        co_return true;
    auto check = authenticate(tr("change your encryption passphrase"));
    co_return co_await check;
}

// Three cases. Both fields empty stores only the hint, which needs a passphrase already set. A set
// passphrase with text typed is refused in favour of Change passphrase. Otherwise the new
// passphrase is checked, authenticated and handed to the engine.
QCoro::Task<> PrivacySettingsView::savePassphrase() {
    QPointer<PrivacySettingsView> self(this);
    // A local reference to the window lets the code reach it after an await without going through
    // this, which may be destroyed by then.
    SettingsWindow& window = m_window;
    // The fields are read before the first await; they may be gone when it resumes.
    const QString passphrase = m_passphrase->text();
    const QString confirmation = m_confirm->text();
    const QString hint = m_hint->text().trimmed();
    if (passphrase.isEmpty() && confirmation.isEmpty()) {
        if (!passphraseSet()) {
            failWith(tr("Encryption passphrase cannot be empty"));
            co_return;
        }
        window.setErrorMessage(std::nullopt);
        try {
            auto store = window.services().settings.setPassphraseHint(hint);
            co_await store;
        } catch (const std::exception& e) {
            if (self)
                failWith(tr("Could not save the hint: %1").arg(SyncTexts::errorText(e)));
        }
        co_return;
    }
    if (passphraseSet()) {
        failWith(tr("Use Change passphrase to update your encryption passphrase"));
        co_return;
    }
    if (!acceptNewPassphrase(passphrase, confirmation, tr("Encryption passphrase cannot be empty")))
        co_return;
    auto allowed = authenticateForChange();
    if (!co_await allowed || !self)
        co_return;
    window.setErrorMessage(std::nullopt);
    // The screen can close during the engine's step (settings close on focus loss, and a keyring
    // prompt takes the focus): nothing of it is used afterwards unless it is still there.
    SettingsService& settings = window.services().settings;
    // The engine step is created here and awaited inside storeNewPassphrase, together with the
    // hint.
    auto configure = window.services().engine.configurePassphrase(passphrase);
    auto finish = storeNewPassphrase(self, settings, std::move(configure), hint,
                                     tr("Failed to save passphrase: %1"));
    co_await finish;
}

// The empty check comes first: an empty passphrase gives emptyMessage even when the confirmation
// differs; "abc" against "abd" gives the mismatch message.
bool PrivacySettingsView::acceptNewPassphrase(const QString& passphrase,
                                              const QString& confirmation,
                                              const QString& emptyMessage) {
    if (passphrase.isEmpty()) {
        failWith(emptyMessage);
        return false;
    }
    if (passphrase != confirmation) {
        failWith(tr("Passphrases do not match"));
        return false;
    }
    return true;
}

// The view's widgets are reached only through self, and the settings service is passed in
// explicitly, so nothing depends on this surviving. The engine step's bool result is not used; an
// exception from the engine or from storing the hint gives failureText with the error as %1. The
// fields are cleared only after both steps succeed.
QCoro::Task<> PrivacySettingsView::storeNewPassphrase(QPointer<PrivacySettingsView> self,
                                                      SettingsService& settings,
                                                      QCoro::Task<bool> engineStep, QString hint,
                                                      QString failureText) {
    try {
        co_await engineStep;
        auto store = settings.setPassphraseHint(hint);
        co_await store;
        if (self) {
            self->m_passphrase->clear();
            self->m_confirm->clear();
            self->m_window.refresh();
        }
    } catch (const std::exception& e) {
        if (self)
            self->failWith(failureText.arg(SyncTexts::errorText(e)));
    }
}

// Validates the fields, asks for confirmation, authenticates if protection is on, then changes the
// passphrase in the engine and stores the hint.
QCoro::Task<> PrivacySettingsView::changePassphrase() {
    QPointer<PrivacySettingsView> self(this);
    SettingsWindow& window = m_window;
    const QString passphrase = m_passphrase->text();
    const QString hint = m_hint->text().trimmed();
    if (!acceptNewPassphrase(passphrase, m_confirm->text(),
                             tr("Enter a new encryption passphrase")))
        co_return;
    auto confirm = AlertDialog::ask(this, tr("Change passphrase?"),
                                    tr("Changing your encryption passphrase will erase all "
                                       "clipboard history on this device, including pinned clips. "
                                       "This cannot be undone."),
                                    {tr("Cancel"), tr("Change passphrase")}, 1);
    // Only answer 1, "Change passphrase", goes on; Cancel or any other result stops here.
    if (co_await confirm != 1 || !self)
        co_return;
    auto allowed = authenticateForChange();
    if (!co_await allowed || !self)
        co_return;
    window.setErrorMessage(std::nullopt);
    // The screen can close during the engine's step (settings close on focus loss, and a keyring
    // prompt takes the focus): nothing of it is used afterwards unless it is still there.
    SettingsService& settings = window.services().settings;
    auto change = window.services().engine.changePassphrase(passphrase);
    auto finish = storeNewPassphrase(self, settings, std::move(change), hint,
                                     tr("Failed to change passphrase: %1"));
    co_await finish;
}

QCoro::Task<> PrivacySettingsView::toggleBiometricProtection(bool on) {
    QPointer<PrivacySettingsView> self(this);
    SettingsService& settings = m_window.services().settings;
    // A prompt is needed only to turn protection on while a passphrase is set; turning it off, or
    // on before a passphrase exists, stores the change directly.
    if (on && passphraseSet()) {
        auto check = authenticate(tr("enable passphrase protection"));
        if (!co_await check) {
            // Nothing was stored, so refresh reads the setting as still off and sets the switch
            // back.
            if (self)
                m_window.refresh(); // the switch goes back off
            co_return;
        }
    }
    if (self)
        m_window.setErrorMessage(std::nullopt);
    try {
        auto store = settings.setPassphraseBiometricProtectionEnabled(on);
        co_await store;
    } catch (const std::exception& e) {
        if (self)
            failWith(
                tr("Could not save the passphrase protection: %1").arg(SyncTexts::errorText(e)));
    }
}

// Authenticates, reads the passphrase stored by the engine, and shows it in a dialog; a missing or
// empty value is reported as not found.
QCoro::Task<> PrivacySettingsView::revealStoredPassphrase() {
    QPointer<PrivacySettingsView> self(this);
    auto check = authenticate(tr("view your encryption passphrase"));
    if (!co_await check)
        co_return;
    auto read = m_window.services().engine.readStoredPassphrase();
    const std::optional<QString> stored = co_await read;
    if (!self)
        co_return;
    if (!stored || stored->isEmpty()) {
        failWith(tr("No stored passphrase found on this device"));
        co_return;
    }
    m_window.setErrorMessage(std::nullopt);
    auto shown = AlertDialog::ask(this, tr("Encryption passphrase"), *stored, {tr("Close")}, 0);
    co_await shown;
}

QCoro::Task<> PrivacySettingsView::downloadSyncData() {
    QPointer<PrivacySettingsView> self(this);
    // The window is kept by pointer so its state can be updated without going through this after
    // an await.
    SettingsWindow* window = &m_window;
    // refresh reads this flag to show "Downloading…" and disable the button, so a second download
    // cannot start.
    window->state().isDownloading = true;
    window->setErrorMessage(std::nullopt);
    std::optional<QString> failure;
    try {
        ExportFileService* files = window->services().exports;
        if (!files)
            throw QuilletError(QuilletError::Kind::State, tr("No folder to write the download to"));
        // The progress callback may run after the view is gone; the QPointer lets it skip updating
        // a destroyed label.
        QPointer<QLabel> line = m_downloadProgress;
        auto collect =
            window->services().engine.exportSyncedData([line](qsizetype done, qsizetype total) {
                if (!line)
                    return;
                // %n takes the total with plural forms and %1 the count so far: done 30, total 200
                // gives "Downloading… 30 of 200 clips".
                line->setText(
                    tr("Downloading… %1 of %n clips", nullptr, static_cast<int>(total)).arg(done));
                line->show();
            });
        const SyncDataExport exported = co_await collect;
        const auto count = static_cast<qsizetype>(exported.clips.size());
        if (self) {
            m_downloadProgress->setText(
                tr("Writing %n clips to Downloads…", nullptr, static_cast<int>(count)));
            m_downloadProgress->show();
        }
        // Encoding and writing a large archive takes a while: not on the thread that draws.
        auto write = QtConcurrent::run([files, exported]() -> std::pair<QString, QString> {
            try {
                return {files->saveSyncExportZip(exported), QString()};
            } catch (const std::exception& e) {
                return {QString(), SyncTexts::errorText(e)};
            }
        });
        const std::pair<QString, QString> written = co_await write;
        if (self)
            m_downloadProgress->hide();
        // A write error is rethrown as a storage error so it reaches the same catch as the
        // export's failures.
        if (!written.second.isEmpty())
            throw QuilletError(QuilletError::Kind::Storage, written.second);
        const QString& path = written.first;
        if (self) {
            auto shown = AlertDialog::ask(
                this, tr("Download complete"),
                tr("Saved %n clips to Downloads:\n%1", nullptr, static_cast<int>(count)).arg(path),
                {tr("OK")}, 0);
            co_await shown;
        }
    } catch (const std::exception& e) {
        // The failure is held until after the try block, so both the success and failure paths
        // reach the flag reset below.
        failure = tr("Download failed: %1").arg(SyncTexts::errorText(e));
    }
    if (!self)
        co_return;
    // Clears the downloading flag, then either shows the failure or refreshes so the button is
    // enabled again.
    window->state().isDownloading = false;
    if (failure)
        window->setErrorMessage(failure);
    else
        window->refresh();
}

} // namespace quillet

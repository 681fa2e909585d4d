/*
 * Builds and keeps up to date the General settings section. Each control writes through a setter
 * on the settings service, and refresh() pulls the stored settings, the sync engine's status, user
 * and devices, and the window's screen state back into the widgets. Setter tasks go through
 * runSetter, which reports a failure on the window's message and then asks the window to refresh,
 * so a control that failed to store falls back to the stored value. Text fields are filled from
 * the stored settings only in the constructor and on the first show, and only where nobody has
 * typed. The coroutines check a QPointer to the view after their awaits before touching it,
 * because the view can be destroyed while they wait.
 */
#include "ui/settings/GeneralSettingsView.h"

#include "core/QuilletError.h"
#include "models/SupabaseApiKey.h"
#include "models/SyncQrPayload.h"
#include "services/ClipboardRepository.h"
#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "sync/SyncTexts.h"
#include "ui/platform/Icons.h"
#include "ui/settings/PasteSettingsGroup.h"
#include "ui/settings/RetentionSlider.h"
#include "ui/settings/SettingsRows.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SyncQrDialog.h"
#include "ui/widgets/AlertDialog.h"
#include "utils/AppTranslations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace quillet {
namespace {

// The colour of the status dot.
const char* statusColor(SyncStatus status) {
    // Maps each sync state to the stylesheet colour of the dot; Connecting and Paused share one
    // colour.
    switch (status) {
    case SyncStatus::Disconnected:
        return "rgba(255, 255, 255, 0.54)";
    case SyncStatus::Connecting:
    case SyncStatus::Paused:
        return "#FBBF24";
    case SyncStatus::Synced:
        return "#68D391";
    case SyncStatus::Error:
        return "#FC8181";
    }
    // Reached only for a value outside the enumerators, since every case returns.
    return "white";
}

// Folds the platform icons onto the icon set: both phone kinds draw the same phone icon, and a
// value outside the enumerators falls back to the devices icon.
IconKind deviceIcon(SyncPlatformIcon icon) {
    switch (icon) {
    case SyncPlatformIcon::Laptop:
        return IconKind::Laptop;
    case SyncPlatformIcon::Phone:
    case SyncPlatformIcon::AndroidPhone:
        return IconKind::Phone;
    case SyncPlatformIcon::DesktopMonitor:
        return IconKind::Monitor;
    case SyncPlatformIcon::Computer:
        return IconKind::Computer;
    case SyncPlatformIcon::Devices:
        return IconKind::Devices;
    }
    return IconKind::Devices;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(SettingsWindow& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window) {
    // scrollingPage gives the widget inside the scroll area; the cast below relies on its layout
    // being a QVBoxLayout.
    QWidget* content = SettingsRows::scrollingPage(this);
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    SettingsService& settings = m_window.services().settings;

    QWidget* login = SettingsRows::toggleRow(tr("Start at login"), &m_launchAtLogin, content);
    // The setter's task is not awaited here. runSetter reports a failure with the prefix for the
    // direction of the switch and refreshes afterwards, which puts the box back to the stored
    // value if storing failed.
    connect(m_launchAtLogin, &QCheckBox::toggled, this, [this, &settings](bool on) {
        runSetter(settings.setLaunchAtStartupEnabled(on),
                  on ? tr("Could not turn on start at login: ")
                     : tr("Could not turn off start at login: "));
    });
    column->addWidget(SettingsRows::group({}, {login}, content));
    column->addWidget(buildSyncGroup());
    // Kept in a member so refresh can hide the project, pairing and account part unless sync is on
    // with the Supabase backend.
    m_projectPart = buildProjectPart();
    column->addWidget(m_projectPart);
    column->addWidget(buildRetentionGroup());
    auto* paste = new PasteSettingsGroup(settings, m_window.services().paste, content);
    // Paste failures go to the window's shared message rather than to a line of their own.
    connect(paste, &PasteSettingsGroup::storeFailed, this,
            [this](const QString& message) { m_window.setErrorMessage(message); });
    column->addWidget(paste);
    column->addWidget(SettingsRows::group(tr("Language"),
                                          {SettingsRows::muted(languageText(), content)}, content));
    m_message = SettingsRows::messageLine(content);
    column->addWidget(m_message);
    column->addStretch();

    // The fields start from what is stored; later changes of the settings leave them alone.
    fillFields();
}

// The %1 is the native name of the language of the translations in use, for example "français"
// when the French ones are loaded.
QString GeneralSettingsView::languageText() {
    return tr("Quillet shows its texts in the language of your desktop session, here %1. It "
              "has English, German, French and Spanish; for another language it shows English. To "
              "choose one "
              "for Quillet alone, start it with LANGUAGE set, for example LANGUAGE=fr.")
        .arg(QLocale(AppTranslations::current()).nativeLanguageName());
}

// From what is stored, each field nobody has typed into (until the view is first shown, none).
void GeneralSettingsView::fillFields() {
    // The pairs below hold references into the stored settings, so the stored strings are compared
    // and set without a copy.
    const AppSettings& s = m_window.services().settings.settings();
    const std::pair<QLineEdit*, const QString&> fields[] = {
        {m_url, s.supabaseUrl}, {m_anonKey, s.supabaseAnonKey}, {m_email, s.syncEmail}};
    // isModified turns true once the user types and is cleared by setText, so stored values never
    // overwrite typing, while a field set by code counts as untouched again; a field already equal
    // to the stored value is left alone.
    for (const auto& [field, stored] : fields) {
        if (!field->isModified() && field->text() != stored)
            field->setText(stored);
    }
}

QWidget* GeneralSettingsView::buildSyncGroup() {
    SettingsService& settings = m_window.services().settings;
    // Toggling stores the sync switch; refresh then enables the backend box and shows or hides the
    // project part from the stored value.
    QWidget* sync = SettingsRows::toggleRow(tr("Multi-device sync"), &m_sync, this);
    connect(m_sync, &QCheckBox::toggled, this, [this, &settings](bool on) {
        runSetter(settings.setMultiDeviceSyncEnabled(on), tr("Could not save the sync setting: "));
    });

    auto* backendRow = new QWidget(this);
    auto* backendLayout = new QHBoxLayout(backendRow);
    backendLayout->setContentsMargins(0, 0, 0, 0);
    auto* backendLabel = new QLabel(tr("Backend"), backendRow);
    m_backend = new QComboBox(backendRow);
    m_backend->setAccessibleName(tr("Backend"));
    backendLabel->setBuddy(m_backend);
    m_backend->addItem(QStringLiteral("Supabase"));
    m_backend->addItem(tr("Self-hosted (coming soon)"));
    // The second entry is disabled in the combo box's standard item model so it cannot be picked;
    // if the model were not a QStandardItemModel, the cast would fail and the entry would stay
    // enabled.
    if (auto* model = qobject_cast<QStandardItemModel*>(m_backend->model()))
        model->item(1)->setEnabled(false);
    // activated fires only on a user's choice, not on setCurrentIndex in refresh, so restoring the
    // index stores nothing; only index 0 stores a backend.
    connect(m_backend, &QComboBox::activated, this, [this, &settings](int index) {
        if (index == 0)
            runSetter(settings.setSyncBackendType(SyncBackendType::Supabase),
                      tr("Could not save the backend: "));
    });
    backendLayout->addWidget(backendLabel, 1);
    backendLayout->addWidget(m_backend);

    auto* statusRow = new QWidget(this);
    // Grid layout: the dot and the bold state on row 0, the status message on row 1 and the
    // pending count on row 2, both under the state in column 1, which takes the spare width.
    auto* statusLayout = new QGridLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setHorizontalSpacing(8);
    m_statusDot = new QLabel(statusRow);
    m_statusDot->setFixedSize(9, 9);
    m_statusLabel = new QLabel(statusRow);
    m_statusLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_statusLine = new QLabel(statusRow);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setWordWrap(true);
    statusLayout->addWidget(m_statusDot, 0, 0, Qt::AlignVCenter);
    statusLayout->addWidget(m_statusLabel, 0, 1);
    m_pendingLine = new QLabel(statusRow);
    m_pendingLine->setObjectName(QStringLiteral("pendingLine"));
    statusLayout->addWidget(m_statusLine, 1, 1);
    statusLayout->addWidget(m_pendingLine, 2, 1);
    statusLayout->setColumnStretch(1, 1);
    // While a try is planned, the seconds left to it count down on the status line.
    m_countdown = new QTimer(this);
    // Four ticks a second keep the shown seconds close to the planned try.
    m_countdown->setInterval(250);
    // While the view is hidden the timer stops instead of redrawing; showEvent calls
    // followPlannedRetry, which starts it again if a try is still planned.
    connect(m_countdown, &QTimer::timeout, this, [this] {
        if (isVisible())
            refreshStatusLine();
        else
            m_countdown->stop(); // started again when the section shows
    });

    // Starts hidden; refreshDevices shows it only while signed in and rebuilds the rows under the
    // heading.
    m_devicesBlock = new QWidget(this);
    auto* devices = new QVBoxLayout(m_devicesBlock);
    devices->setContentsMargins(0, 0, 0, 0);
    devices->setSpacing(6);
    m_devicesHeading = new QLabel(m_devicesBlock);
    m_devicesHeading->setStyleSheet(QStringLiteral("font-weight: 600;"));
    devices->addWidget(m_devicesHeading);
    m_deviceRows = new QVBoxLayout();
    m_deviceRows->setSpacing(6);
    devices->addLayout(m_deviceRows);
    m_devicesBlock->hide();
    // The switch, the backend row, the status rows and the devices block are stacked in one group
    // without a title.
    return SettingsRows::group({}, {sync, backendRow, statusRow, m_devicesBlock}, this);
}

QWidget* GeneralSettingsView::buildProjectPart() {
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QWidget* url = SettingsRows::configField(tr("Project URL"),
                                             QStringLiteral("https://your-project.supabase.co"),
                                             false, &m_url, nullptr, part);
    QWidget* key = SettingsRows::configField(tr("Publishable key"),
                                             tr("sb_publishable_… (or the legacy anon key)"), true,
                                             &m_anonKey, nullptr, part);
    // URL and key are only stored when Save configuration or Sign in passes them through
    // applySupabaseConfig.
    column->addWidget(SettingsRows::group(tr("Supabase Project"), {url, key}, part));
    auto* save = SettingsRows::actionButton(tr("Save configuration"), part);
    // The returned task is dropped; applySupabaseConfig reports its own errors on the window.
    connect(save, &QPushButton::clicked, this, [this] { applySupabaseConfig(); });
    column->addWidget(save);

    // Pairing with another desktop: the text of its pairing code, pasted here.
    QWidget* pairing = SettingsRows::configField(tr("Pairing text from another device"),
                                                 QStringLiteral("quillet-sync/1/\u2026"), false,
                                                 &m_pairingText, nullptr, part);
    // The pairing text is decoded and stored in applyPairingText, which also puts the URL and key
    // into the fields above.
    auto* usePairing = new QPushButton(tr("Use pairing text"), part);
    usePairing->setObjectName(QStringLiteral("secondaryButton"));
    SettingsRows::fitToText(usePairing);
    connect(usePairing, &QPushButton::clicked, this, [this] { applyPairingText(); });
    column->addWidget(pairing);
    column->addWidget(usePairing);

    // Kept so refresh can show it only when the stored URL and key are complete.
    m_showQr = new QPushButton(tr("Show pairing QR code"), part);
    m_showQr->setObjectName(QStringLiteral("secondaryButton"));
    SettingsRows::fitToText(m_showQr);
    connect(m_showQr, &QPushButton::clicked, this, [this] { showSyncQrCode(); });
    column->addWidget(m_showQr);

    // The email and password fields and the signed-in row are alternatives: refresh shows the
    // fields without a user and the row with one.
    m_signInFields = new QWidget(part);
    auto* fields = new QVBoxLayout(m_signInFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(SettingsRows::configField(tr("Email"), tr("Email"), false, &m_email, nullptr,
                                                m_signInFields));
    fields->addWidget(SettingsRows::configField(tr("Password"), tr("Password"), true, &m_password,
                                                nullptr, m_signInFields));
    m_signedInRow = new QWidget(part);
    auto* signedIn = new QHBoxLayout(m_signedInRow);
    signedIn->setContentsMargins(0, 0, 0, 0);
    m_signedInLabel = new QLabel(m_signedInRow);
    auto* signOut = new QPushButton(tr("Sign out"), m_signedInRow);
    signOut->setObjectName(QStringLiteral("linkButton"));
    connect(signOut, &QPushButton::clicked, this, [this] {
        // An immediately called coroutine lambda takes the view and engine as parameters, because
        // parameters live in the coroutine frame while the captures of a lambda that has already
        // returned would not; the QPointer lets the error be shown only if the view still exists.
        [](QPointer<GeneralSettingsView> self, SyncEngine* engine) -> QCoro::Task<> {
            try {
                auto out = engine->signOut();
                co_await out;
            } catch (const std::exception& e) {
                if (self)
                    self->m_window.setErrorMessage(SyncTexts::errorText(e));
            }
        }(QPointer<GeneralSettingsView>(this), &m_window.services().engine);
    });
    signedIn->addWidget(m_signedInLabel, 1);
    signedIn->addWidget(signOut);
    column->addWidget(SettingsRows::group(tr("Account"), {m_signInFields, m_signedInRow}, part));
    m_signIn = SettingsRows::actionButton(tr("Sign in"), part);
    connect(m_signIn, &QPushButton::clicked, this, [this] { signIn(); });
    // Return in the password field clicks Sign in, and click does nothing while the button is
    // disabled during a sign-in.
    connect(m_password, &QLineEdit::returnPressed, m_signIn, &QPushButton::click);
    column->addWidget(m_signIn);
    return part;
}

QWidget* GeneralSettingsView::buildRetentionGroup() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    m_retention = new RetentionSlider(box);
    m_retention->setAccessibleName(tr("Keep history"));
    // Every value change, by keyboard or drag, goes to changeRetention; refresh blocks the
    // slider's signals, so restoring the stored stop never asks or stores.
    connect(m_retention, &QSlider::valueChanged, this, [this](int stop) { changeRetention(stop); });
    column->addWidget(m_retention);
    auto* stops = new QHBoxLayout();
    const QStringList labels{tr("Day"), tr("Week"), tr("Month"), tr("Year"), tr("Forever")};
    // Five equal-width labels under the slider: the first aligned left, the last right and the
    // middle three centred, so Day and Forever line up with the slider's ends.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* label = SettingsRows::muted(labels[i], box);
        label->setAlignment(i == 0 ? Qt::AlignLeft
                                   : (i == labels.size() - 1 ? Qt::AlignRight : Qt::AlignHCenter));
        stops->addWidget(label, 1);
    }
    column->addLayout(stops);
    return SettingsRows::group(tr("Keep History"), {box}, this);
}

void GeneralSettingsView::refresh() {
    const AppSettings& s = m_window.services().settings.settings();
    SyncEngine& engine = m_window.services().engine;
    const SettingsScreenState& state = m_window.state();
    // Blocking signals keeps these setChecked and setValue calls from running the setters again,
    // which would store the same values and, for the slider, could ask about deleting clips.
    const QSignalBlocker blockLogin(m_launchAtLogin);
    const QSignalBlocker blockSync(m_sync);
    const QSignalBlocker blockRetention(m_retention);
    m_launchAtLogin->setChecked(s.launchAtStartupEnabled);
    m_sync->setChecked(s.multiDeviceSyncEnabled);
    m_backend->setEnabled(s.multiDeviceSyncEnabled);
    // Supabase selects entry 0, Custom the disabled entry 1, any other type no entry.
    m_backend->setCurrentIndex(s.syncBackendType == SyncBackendType::Supabase ? 0
                               : s.syncBackendType == SyncBackendType::Custom ? 1
                                                                              : -1);

    m_statusDot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                   .arg(QLatin1String(statusColor(engine.status()))));
    m_statusLabel->setText(syncStatusLabel(engine.status()));
    // The engine's user decides the status line's fallback, the pending line, the device block and
    // whether the sign-in fields or the signed-in row show.
    const auto user = engine.currentUser();
    refreshStatusLine();
    // Starts or stops the countdown timer depending on whether the engine has a planned try.
    followPlannedRetry();
    const int pending = engine.pendingCount();
    // %n picks the plural form for the count, for example 3 gives "3 copies waiting to sync"; the
    // line shows only with a positive count and a signed-in user.
    m_pendingLine->setText(tr("%n copies waiting to sync", nullptr, pending));
    m_pendingLine->setVisible(pending > 0 && user.has_value());
    refreshDevices(user.has_value());

    m_projectPart->setVisible(s.multiDeviceSyncEnabled &&
                              s.syncBackendType == SyncBackendType::Supabase);
    // The QR button follows the stored URL and key, not the fields, since the code is made from
    // what is stored.
    m_showQr->setVisible(SupabaseSyncConfig{s.supabaseUrl, s.supabaseAnonKey}.isComplete());
    m_signInFields->setVisible(!user);
    m_signedInRow->setVisible(user.has_value());
    m_signedInLabel->setText(user && user->email ? *user->email : tr("Signed in"));
    m_signIn->setVisible(!user);
    // The window's screen state marks a sign-in in progress; while it is set the button is
    // disabled and reads "Signing in…".
    m_signIn->setEnabled(!state.isSigningIn);
    m_signIn->setText(state.isSigningIn ? tr("Signing in…") : tr("Sign in"));
    // retentionSliderIndex turns the stored days into the slider's stop, the reverse of the lookup
    // in changeRetention.
    m_retention->setValue(AppSettings::retentionSliderIndex(s.retentionDays));
    // Empty and hidden when the window has no error message.
    m_message->setText(state.errorMessage.value_or(QString()));
    m_message->setVisible(state.errorMessage.has_value());
}

void GeneralSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A screen made ahead of its opening follows what was stored in the meantime.
    if (!std::exchange(m_shown, true))
        fillFields();
    // The exchange above returns the old flag and sets it, so fields are filled on the first show
    // only; the status line, countdown and device request then catch up with changes made while
    // the view was hidden.
    refreshStatusLine();
    followPlannedRetry();
    askForDevices();
}

// Once each time the device list appears on screen; not awaited.
void GeneralSettingsView::askForDevices() {
    // The flag keeps one request per appearance, and isVisible is false while the view itself is
    // hidden, so the request waits until showEvent calls again.
    if (m_devicesAsked || !m_devicesBlock->isVisible())
        return;
    // Set before the call, which is not awaited; refreshDevices clears the flag on sign-out so the
    // next sign-in asks again.
    m_devicesAsked = true;
    m_window.services().engine.refreshConnectedDevices();
}

void GeneralSettingsView::followPlannedRetry() {
    if (m_window.services().engine.nextRetryAt())
        m_countdown->start();
    else
        m_countdown->stop();
}

void GeneralSettingsView::refreshStatusLine() {
    const SyncEngine& engine = m_window.services().engine;
    QString line;
    // The engine's message wins; with none, a signed-in email gives "Signed in as …", and
    // otherwise the line is empty and hidden.
    if (const auto message = engine.statusMessage()) {
        line = *message;
    } else if (const auto user = engine.currentUser(); user && user->email) {
        line = tr("Signed in as %1").arg(*user->email);
    }
    // Setting only on change keeps the label from being reset on every 250 ms tick.
    if (line != m_statusLine->text())
        m_statusLine->setText(line);
    m_statusLine->setVisible(!line.isEmpty());
}

void GeneralSettingsView::refreshDevices(bool signedIn) {
    SyncEngine& engine = m_window.services().engine;
    m_devicesBlock->setVisible(signedIn);
    // Signed out: the block hides and the request is forgotten, so the list is asked for again
    // after the next sign-in.
    if (!signedIn) {
        m_devicesAsked = false;
        return;
    }
    askForDevices();
    const QList<SyncDevice>& devices = engine.connectedDevices();
    m_devicesHeading->setText(
        tr("%n connected devices", nullptr, static_cast<int>(devices.size())));
    // Rows from the last refresh are removed by deleting the widget and then the layout item that
    // held it; delete on a null widget pointer does nothing.
    while (QLayoutItem* item = m_deviceRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With no devices one muted line stands in for the list, worded by whether the engine reports
    // Synced; Connecting, for example, gives the text about the list appearing after sync
    // connects.
    if (devices.isEmpty()) {
        auto* line = SettingsRows::muted(engine.status() == SyncStatus::Synced
                                             ? tr("No other devices registered yet.")
                                             : tr("Device list appears after sync connects."),
                                         m_devicesBlock);
        m_deviceRows->addWidget(line);
        // Created after the block may already be on screen, so shown explicitly.
        line->show();
        return;
    }
    for (const SyncDevice& device : devices) {
        // The current device gets "· This device" after its platform label.
        const QString text = device.isCurrentDevice
                                 ? tr("%1 · This device").arg(syncPlatformLabel(device.platform))
                                 : syncPlatformLabel(device.platform);
        auto* row = new QWidget(m_devicesBlock);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(row);
        // The icon is drawn at 16 in semi-transparent white at this widget's device pixel ratio,
        // so it stays sharp on scaled screens.
        icon->setPixmap(Icons::pixmap(deviceIcon(syncPlatformIcon(device.platform)), 16,
                                      QColor(255, 255, 255, 200), devicePixelRatioF()));
        line->addWidget(icon);
        line->addWidget(new QLabel(text, row), 1);
        m_deviceRows->addWidget(row);
        row->show();
    }
}

// Validates the typed URL and key, stores them and returns whether they passed; a false result
// leaves an error on the window and stores nothing.
QCoro::Task<bool> GeneralSettingsView::applySupabaseConfig() {
    // Trimmed, so spaces around pasted values are neither checked nor stored.
    const QString url = m_url->text().trimmed();
    const QString key = m_anonKey->text().trimmed();
    if (url.isEmpty() || key.isEmpty()) {
        m_window.setErrorMessage(tr("Supabase URL and publishable key are required."));
        co_return false;
    }
    // A key that SupabaseApiKey refuses ends here with its own message.
    if (const auto refused = SupabaseApiKey::refusal(key)) {
        // Not kept anywhere, not even in the field.
        m_anonKey->clear();
        m_window.setErrorMessage(*refused);
        co_return false;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) {
        m_window.setErrorMessage(tr("Enter a valid Supabase project URL."));
        co_return false;
    }
    QPointer<GeneralSettingsView> self(this);
    auto store = m_window.services().settings.setSupabaseConfig(url, key);
    try {
        co_await store;
    } catch (const std::exception&) {
        // A failure of the settings store while saving is not shown.
    }
    // Clears an earlier validation message after storing, if the view still exists.
    if (self)
        m_window.setErrorMessage(std::nullopt);
    co_return true;
}

QCoro::Task<> GeneralSettingsView::signIn() {
    // The window is held through a local pointer; every use of the view after an await sits behind
    // a check of self.
    QPointer<GeneralSettingsView> self(this);
    SettingsWindow* window = &m_window;
    // Marks the sign-in in progress and clears any old message before the first await.
    window->state().isSigningIn = true;
    window->setErrorMessage(std::nullopt);
    std::optional<QString> failure;
    try {
        auto apply = applySupabaseConfig();
        const bool applied = co_await apply;
        // Signs in only when the configuration passed; after a refusal applySupabaseConfig has
        // already set its message and no failure is recorded here.
        if (applied && self) {
            auto signIn =
                window->services().engine.signIn(m_email->text().trimmed(), m_password->text());
            co_await signIn;
            // The password is cleared only after a successful sign-in, so a failed one leaves it
            // for another try.
            if (self)
                m_password->clear();
        }
    } catch (const std::exception& e) {
        // An exception from either await becomes one message, with the engine's wording after
        // "Sign in failed: ".
        failure = tr("Sign in failed: %1").arg(SyncTexts::errorText(e));
    }
    if (!self)
        co_return;
    window->state().isSigningIn = false;
    if (failure)
        window->setErrorMessage(failure);
    else
        window->refresh();
}

QCoro::Task<> GeneralSettingsView::applyPairingText() {
    // The pasted text is trimmed before decoding; text that does not decode and a payload that is
    // not valid get the same message.
    const auto payload = SyncQrPayload::tryDecode(m_pairingText->text().trimmed());
    if (!payload || !payload->isValid()) {
        m_window.setErrorMessage(
            tr("That is not a pairing text. Copy it from \"Show pairing QR code\" on "
               "the other device."));
        co_return;
    }
    QPointer<GeneralSettingsView> self(this);
    try {
        // applySyncQrPayload stores the payload; on failure the fields keep what they had.
        auto apply = m_window.services().settings.applySyncQrPayload(*payload);
        co_await apply;
    } catch (const std::exception& e) {
        if (self)
            m_window.setErrorMessage(SyncTexts::errorText(e));
        co_return;
    }
    if (!self)
        co_return;
    // On success the fields show the stored URL and key; setText clears their modified flag, so
    // later fills may replace them again.
    m_url->setText(payload->url.trimmed());
    m_anonKey->setText(payload->anonKey.trimmed());
    m_pairingText->clear();
    m_window.setErrorMessage(std::nullopt);
}

QCoro::Task<> GeneralSettingsView::showSyncQrCode() {
    // Made from the stored settings, not the fields, so unsaved typing never reaches the code; an
    // invalid payload shows nothing.
    const AppSettings& s = m_window.services().settings.settings();
    const SyncQrPayload payload{SyncBackendType::Supabase, s.supabaseUrl, s.supabaseAnonKey};
    if (!payload.isValid())
        co_return;
    auto dialog = showSyncQrDialog(this, payload);
    co_await dialog;
}

QCoro::Task<> GeneralSettingsView::runSetter(QCoro::Task<> setter, QString failurePrefix) {
    QPointer<GeneralSettingsView> self(this);
    try {
        co_await setter;
    } catch (const std::exception& e) {
        // A failing start-at-login switch, for example, gives "Could not turn on start at login: "
        // followed by the error text.
        if (self)
            m_window.setErrorMessage(failurePrefix + SyncTexts::errorText(e));
    }
    // Refreshes after success and failure alike; after a failure this puts the control back to
    // what is stored.
    if (self)
        m_window.refresh();
}

QCoro::Task<> GeneralSettingsView::changeRetention(int stop) {
    QPointer<GeneralSettingsView> self(this);
    SettingsService& settings = m_window.services().settings;
    // The stop indexes retentionDayOptions directly, so it must stay within that array; a value
    // equal to the stored one needs nothing.
    const qint64 days = AppSettings::retentionDayOptions[static_cast<std::size_t>(stop)];
    if (settings.settings().retentionDays == days)
        co_return;
    const ClipboardRepository* history = m_window.services().history;
    // Without a history repository nothing counts as expiring, and the change is stored without
    // asking.
    const qsizetype expiring = history ? history->countExpiring(days) : 0;
    if (expiring > 0) {
        const int count = static_cast<int>(expiring);
        const QString clips = tr("%n clips", nullptr, count);
        // The warning names the other synced devices only when multi-device sync is on.
        const QString where = settings.settings().multiDeviceSyncEnabled
                                  ? tr("this device and your other synced devices")
                                  : tr("this device");
        // The period words follow the slider's stops from Day onward, and the text takes the one
        // for the chosen stop.
        const std::array<QString, 4> periods = {tr("a day"), tr("a week"), tr("a month"),
                                                tr("a year")};
        auto answer =
            AlertDialog::ask(this, tr("Delete older clips?"),
                             tr("Keeping history for %1 deletes %2 older than that from %3. Pinned "
                                "clips are kept. This cannot be undone.")
                                 .arg(periods.at(static_cast<std::size_t>(stop)), clips, where),
                             {tr("Cancel"), tr("Delete %n clips", nullptr, count)}, 1);
        // The answer is the index of the pressed button in the list passed above, 1 being the
        // delete button.
        const int chosen = co_await answer;
        if (!self)
            co_return;
        // Any answer other than the delete button stores nothing.
        if (chosen != 1) {
            refresh(); // the slider goes back to the stored stop
            co_return;
        }
    }
    // After a confirmation, or with nothing to delete, the new days are stored through runSetter,
    // which reports a failure and refreshes.
    auto store =
        runSetter(settings.setRetentionDays(days), tr("Could not save how long history is kept: "));
    co_await store;
}

} // namespace quillet

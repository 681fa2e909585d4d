#include "app/DesktopApp.h"

#include "app/ClipboardChannelChoice.h"
#include "app/ControlCommands.h"
#include "app/OverlayStartup.h"
#include "app/StartupTimeline.h"
#include "app/SyncReport.h"
#include "core/AppIdentity.h"
#include "core/AppPaths.h"
#include "core/QuilletError.h"
#include "core/SystemClock.h"
#include "nativehost/FprintdBiometricFacility.h"
#include "nativehost/InstallLayout.h"
#include "nativehost/InstanceServer.h"
#include "nativehost/LocalMenuBarChannel.h"
#include "nativehost/QtScreenGeometry.h"
#include "nativehost/SessionHotkeyRegistrar.h"
#include "nativehost/SwayWindowPlacer.h"
#include "nativehost/WaylandActiveWindowPaster.h"
#include "nativehost/X11ActiveWindowPaster.h"
#include "nativehost/XdgAutostartChannel.h"
#include "services/ActiveWindowPasteService.h"
#include "services/BiometricAuthService.h"
#include "services/BoardRepository.h"
#include "services/CaptureControl.h"
#include "services/ClipboardMonitorService.h"
#include "services/ClipboardRepository.h"
#include "services/ExportFileService.h"
#include "services/IniPreferencesStore.h"
#include "services/KeychainSecureStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/OverlayWindowService.h"
#include "services/SettingsService.h"
#include "services/SqliteHistoryStore.h"
#include "sync/SyncEngine.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "ui/platform/AppShell.h"
#include "ui/platform/Icons.h"
#include "ui/platform/OverlayWindow.h"
#include "ui/platform/StatusAnnouncer.h"
#include "ui/platform/TrayIcon.h"
#include "ui/platform/WidgetWindowManager.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/widgets/AppShortcutHandler.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDebug>
#include <QFile>
#include <QPointer>

namespace quillet {

namespace {

// The entry goes back on the clipboard (without its formatting when the user always wants plain
// text); once the strip hides it is also pasted where the user was typing, when the switch is on.
QCoro::Task<> putBackAndPaste(ClipboardMonitorService& monitor, ActiveWindowPasteService& paste,
                              const SettingsService& settings, ClipboardItem item) {
    if (settings.settings().pastePlainText)
        item = item.copyWith({.clearHtml = true});
    co_await monitor.pasteItem(std::move(item));
    paste.pasteWhenHidden();
}

// Types with the compositor's means on a Wayland session, with XTest on X11.
std::unique_ptr<ActiveWindowPaster> pasterForThisSession() {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::make_unique<X11ActiveWindowPaster>();
    return std::make_unique<WaylandActiveWindowPaster>(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

} // namespace

struct DesktopApp::Services {
    IniPreferencesStore preferences{AppPaths::settingsFile(), AppPaths::legacyPreferencesDir()};
    SqliteHistoryStore history{AppPaths::historyDatabase()};
    KeychainSecureStore secureStore;
    // Login starts the `quillet` command of this installation (of the build tree, when run there).
    XdgAutostartChannel autostart{
        QFile::decodeName(InstallLayout::ofThisProgram().commandProgram().c_str())};
    LaunchAtStartupService launchAtStartup{autostart};
    SettingsService settings{preferences, launchAtStartup};
    CaptureControl capture{preferences, settings, SystemClock::instance()};
    BoardRepository boards{preferences};
    ClipboardRepository clipboard{history,
                                  preferences,
                                  secureStore,
                                  settings,
                                  boards,
                                  SystemClock::instance(),
                                  AppPaths::imageFolder()};
    SyncEngine sync{settings, clipboard, boards, secureStore, SystemClock::instance()};
    ClipboardChannelChoice clipboardChannel = ClipboardChannelChoice::forThisSession();
    ClipboardMonitorService monitor{*clipboardChannel.channel, clipboard, SystemClock::instance(),
                                    AppPaths::imageFolder(), &capture};
    ControlCommands commands{clipboard, boards, monitor, capture};
    // sway would float the strip in the middle of the screen.
    std::unique_ptr<SwayWindowPlacer> placer = SwayWindowPlacer::forThisSession();
    WidgetWindowManager windows{placer.get()};
    QtScreenGeometry screens;
    // The portal learns the program's name on a connection of its own, before anything else.
    SessionHotkeyRegistrar registrar{
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal")),
        AppIdentity::applicationId()};
    LocalMenuBarChannel menuBar;
    OverlayWindowService overlay{windows, screens, registrar, menuBar, settings};
    std::unique_ptr<ActiveWindowPaster> paster = pasterForThisSession();
    ActiveWindowPasteService pasteInto{*paster, settings, overlay};
    TrayIcon tray{menuBar, capture, clipboard};
    // Says to screen readers when capture pauses or resumes and when sync succeeds or fails.
    StatusAnnouncer announcer{&capture, &sync};
    FprintdBiometricFacility fingerprints;
    BiometricAuthService biometrics{fingerprints};
    ExportFileService exports{SystemClock::instance()};
    std::unique_ptr<InstanceServer> commandServer;
    std::unique_ptr<AppShortcutHandler> shortcuts;
};

DesktopApp::DesktopApp(QObject* parent)
    : QObject(parent)
    , m_services(std::make_unique<Services>()) {
}

DesktopApp::~DesktopApp() = default;

QCoro::Task<> DesktopApp::startUp() {
    Services& s = *m_services;
    SettingsService::install(&s.settings);
    LaunchAtStartupService::install(&s.launchAtStartup);
    BoardRepository::install(&s.boards);
    ClipboardRepository::install(&s.clipboard);
    ClipboardMonitorService::install(&s.monitor);
    OverlayWindowService::install(&s.overlay);
    BiometricAuthService::install(&s.biometrics);
    SyncEngine::install(&s.sync);
    SupabaseInitializer::setEnvironment({&s.secureStore, &SystemClock::instance(), {}});
    // The history is read while settings, boards and the keyring are.
    try {
        s.history.open();
    } catch (const QuilletError& e) {
        qWarning().noquote() << "The history database could not be opened:" << e.message();
    }
    s.clipboard.beginLoading();
    StartupTimeline::mark("history opened, reading begun");

    co_await s.settings.load();
    s.capture.restore();
    // The selection and the size limits follow the settings from here on.
    const auto applyCaptureSettings = [&s] {
        const AppSettings& now = s.settings.settings();
        constexpr qint64 kMegabyte = 1024 * 1024;
        s.clipboardChannel.channel->setLimits(
            {now.maxTextCopyMegabytes * kMegabyte, now.maxImageCopyMegabytes * kMegabyte});
        s.monitor.setSelectionCapture(now.capturePrimarySelection, now.selectionFollowsClipboard);
    };
    applyCaptureSettings();
    connect(&s.settings, &SettingsService::changed, &s.monitor, applyCaptureSettings);
    StartupTimeline::mark("settings read");
    try {
        co_await s.launchAtStartup.applySavedSetting(s.settings.settings().launchAtStartupEnabled);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Launch at login could not be applied:" << e.what();
    }
    co_await s.boards.initialize();
    StartupTimeline::mark("boards read");
    // The window is built on this thread while the history is still being read on others; it
    // shows the entries once they are in.
    co_await initializeOverlayGuarded(s.overlay);
    StartupTimeline::mark("strip window made");
    showRootView();
    StartupTimeline::mark("strip contents made");
    // The strip is usable from here on, with the newest entries while the rest is read; a copy
    // made meanwhile is captured and waits for the whole history.
    co_await s.clipboard.showNewest();
    StartupTimeline::mark("newest entries in the strip");
    co_await s.monitor.start();
    StartupTimeline::mark("capture started");
    qInfo().noquote() << "Clipboard:" << s.clipboardChannel.description;
    if (const QString reason = s.paster->unavailableReason(); !reason.isEmpty())
        qInfo().noquote() << "Paste into the active window: unavailable;" << reason;
    else if (const QString means = s.paster->means(); !means.isEmpty())
        qInfo().noquote() << "Paste into the active window:" << means;
    startCommandServer();
    StartupTimeline::mark("commands answered");
    co_await s.clipboard.initialize();
    StartupTimeline::mark("history in the strip");
    // The windows' icon, from the icon theme (reading it takes some milliseconds: not before the
    // strip is usable).
    QApplication::setWindowIcon(Icons::applicationIcon());
    // Sync starts after the history (unlocking the passphrase and a first connection cycle may
    // take seconds), and a copy made meanwhile is pushed by that cycle.
    if (!s.tray.install()) {
        qInfo().noquote() << "No system tray on this desktop; \"quillet toggle\" and the global "
                             "shortcut open the clipboard.";
        if (!s.clipboardChannel.notice.isEmpty())
            qInfo().noquote() << s.clipboardChannel.notice;
    } else {
        if (!s.history.notice().isEmpty())
            s.tray.notify(tr("Quillet history"), s.history.notice());
        if (!s.clipboardChannel.notice.isEmpty())
            s.tray.notify(tr("Quillet clipboard"), s.clipboardChannel.notice);
    }
    // A history that cannot be saved is told once each time it happens, not only in the log.
    const auto tellStorageProblem = [&s, told = std::make_shared<bool>(false)] {
        const std::optional<QString>& problem = s.clipboard.storageProblem();
        if (!problem) {
            *told = false;
            return;
        }
        if (!std::exchange(*told, true))
            s.tray.notify(tr("Quillet history"),
                          tr("Your clipboard history cannot be saved (%1). Quillet "
                             "keeps this session's copies and saves them as soon as "
                             "it can.")
                              .arg(*problem));
    };
    connect(&s.clipboard, &ClipboardRepository::changed, this, tellStorageProblem);
    tellStorageProblem();
    StartupTimeline::mark("tray");
    co_await s.sync.initialize();
    StartupTimeline::mark("sync started");
    qInfo().noquote() << QStringLiteral("Quillet is running: %1 entries, %2 boards")
                             .arg(s.clipboard.items().size())
                             .arg(s.boards.boards().size());
    Q_EMIT started();
}

void DesktopApp::showRootView() {
    Services& s = *m_services;
    OverlayWindow* window = s.windows.window();
    if (!window)
        return;
    ClipboardMonitorService* monitor = &s.monitor;
    ActiveWindowPasteService* pasteInto = &s.pasteInto;
    const SettingsService* settings = &s.settings;
    auto paste = [monitor, pasteInto, settings](ClipboardItem item) {
        return putBackAndPaste(*monitor, *pasteInto, *settings, std::move(item));
    };
    SettingsServices settingsServices{s.settings, s.sync,       &s.biometrics, &s.exports,
                                      &s.overlay, &s.clipboard, &s.pasteInto,  &s.capture};
    auto makeSettings = [settingsServices](QWidget* parent, std::function<void()> onClose) {
        return new SettingsWindow(settingsServices, std::move(onClose), parent);
    };
    auto* shell = new AppShell(s.overlay, s.clipboard, s.boards, paste, SystemClock::instance(),
                               &s.capture, makeSettings);
    window->setContent(shell);
    s.shortcuts = std::make_unique<AppShortcutHandler>(*window, s.overlay, s.settings);
}

void DesktopApp::startCommandServer() {
    const QString path = AppPaths::runtimeDir() + QStringLiteral("/quillet.sock");
    m_services->commandServer =
        std::make_unique<InstanceServer>(path, [this](QString request, QByteArray body) {
            return handleCommand(std::move(request), std::move(body));
        });
    try {
        m_services->commandServer->listen();
    } catch (const QuilletError& e) {
        qWarning().noquote() << e.message();
    }
}

QCoro::Task<QByteArray> DesktopApp::handleCommand(QString request, QByteArray body) {
    if (request == QLatin1String("ping"))
        co_return QByteArray();
    if (ControlCommands::handles(request)) {
        auto task = m_services->commands.handle(std::move(request), std::move(body));
        co_return co_await task;
    }
    const QLatin1String tryNow(" now");
    if (request.endsWith(tryNow)) {
        request.chop(tryNow.size());
        if (request != QLatin1String("syncStatus") && request != QLatin1String("syncReport"))
            throw QuilletError(QuilletError::Kind::Argument,
                               QStringLiteral("unknown request: %1").arg(request.left(40)));
        // A cycle of its own, in place of the planned try; the report tells how it starts.
        m_services->sync.refreshConnection(false, true);
    }
    if (request == QLatin1String("syncStatus") || request == QLatin1String("syncReport")) {
        // Like the settings screen's device section, the report reads the device list afresh.
        QPointer<DesktopApp> self(this);
        auto devices = m_services->sync.refreshConnectedDevices();
        co_await devices;
        if (!self)
            co_return QByteArray();
        const QByteArray json = SyncReport::json(m_services->sync);
        co_return request == QLatin1String("syncReport") ? SyncReport::text(json).toUtf8() : json;
    }
    if (request != QLatin1String("toggleOverlay") && request != QLatin1String("openSettings")) {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("unknown request: %1").arg(request.left(40)));
    }
    auto task = m_services->menuBar.deliver(std::move(request));
    co_await task;
    co_return QByteArray();
}

} // namespace quillet

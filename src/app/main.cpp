#include "app/CommandLine.h"
#include "app/CommandRequest.h"
#include "app/DesktopApp.h"
#include "app/HistoryPrinter.h"
#include "app/StartupTimeline.h"
#include "core/AppIdentity.h"
#include "core/AppPaths.h"
#include "core/QuilletError.h"
#include "nativehost/DisplayServerProbe.h"
#include "utils/AppTranslations.h"

#include <QApplication>
#include <QLockFile>
#include <QTextStream>
#include <QTimer>

using namespace quillet;

namespace {

std::string socketPath() {
    return (AppPaths::runtimeDir() + QStringLiteral("/quillet.sock")).toStdString();
}

void setIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
}

// The requests to the running program, when the small command program handed them over.
int request(int argc, char** argv, const CommandLine& line) {
    QCoreApplication app(argc, argv);
    setIdentity();
    return CommandRequest::send(socketPath(), line);
}

int history(int argc, char** argv, bool json) {
    QCoreApplication app(argc, argv);
    setIdentity();
    QTextStream out(stdout);
    try {
        printHistory(AppPaths::historyDatabase(), AppPaths::settingsFile(),
                     AppPaths::legacyPreferencesDir(), out, json);
    } catch (const QuilletError& e) {
        QTextStream(stderr) << "The history could not be read: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

// Whether a display server can be reached: a display named in the environment, or a platform
// chosen explicitly (offscreen, for instance).
bool hasDesktopSession() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int run(int argc, char** argv) {
    if (!hasDesktopSession()) {
        // Without this check Qt aborts with a message about its platform plugins.
        QTextStream(stderr)
            << "Quillet needs a desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
               "Start it from your desktop session. Without one, \"quillet history\" prints the "
               "history.\n";
        return 1;
    }
    // Wayland lets no client grab a global shortcut or read the clipboard in the background;
    // Quillet runs as an X11 client there (XWayland).
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The desktop entry's name: the Wayland app id, and on X11 the window property by which
    // desktops tie the windows to the entry.
    QGuiApplication::setDesktopFileName(AppIdentity::applicationId());
    const bool onX11 = qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")) ||
                       qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (const QString silent = DisplayServerProbe::unanswered(onX11); !silent.isEmpty()) {
        QTextStream(stderr) << "Quillet cannot start: " << silent
                            << " Check that the desktop session is running, or start Quillet "
                               "from it.\n";
        return 1;
    }
    QApplication app(argc, argv);
    StartupTimeline::mark("application and display connection");
    setIdentity();
    // The texts in the language the session asks for (LANGUAGE, else LC_MESSAGES / LANG).
    AppTranslations::install(QLocale::system());
    StartupTimeline::mark("translations");
    QApplication::setQuitOnLastWindowClosed(false);
    const QString runtimeDir = AppPaths::runtimeDir();
    if (runtimeDir.isEmpty()) {
        // Qt found no private runtime folder (XDG_RUNTIME_DIR unset and its own fallback
        // unusable): there is nowhere safe for the instance lock and the command socket.
        QTextStream(stderr) << "Quillet cannot start: no private runtime folder for its lock and "
                               "command socket (XDG_RUNTIME_DIR is "
                            << (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")
                                    ? QStringLiteral("\"%1\"").arg(
                                          qEnvironmentVariable("XDG_RUNTIME_DIR"))
                                    : QStringLiteral("not set"))
                            << "). Set XDG_RUNTIME_DIR to a folder only you can use.\n";
        return 1;
    }
    QLockFile lock(runtimeDir + QStringLiteral("/quillet.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError) {
            QTextStream(stderr) << "Quillet cannot start: its lock file in " << runtimeDir
                                << " cannot be written.\n";
            return 1;
        }
        QTextStream(stdout) << "Quillet is already running.\n";
        return 0;
    }
    DesktopApp desktop;
    QTimer::singleShot(0, &desktop, [&desktop] { desktop.startUp(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    StartupTimeline::begin();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine line = CommandLine::parse(arguments);
    switch (line.command) {
    case CommandLine::Command::Run:
        return run(argc, argv);
    case CommandLine::Command::Toggle:
    case CommandLine::Command::Settings:
    case CommandLine::Command::Sync:
    case CommandLine::Command::Copy:
    case CommandLine::Command::Get:
    case CommandLine::Command::Delete:
    case CommandLine::Command::Clear:
    case CommandLine::Command::Pause:
    case CommandLine::Command::Resume:
    case CommandLine::Command::IgnoreNext:
        return request(argc, argv, line);
    case CommandLine::Command::History:
        return history(argc, argv, line.json);
    case CommandLine::Command::Help:
        QTextStream(stdout) << CommandLine::usage();
        return 0;
    case CommandLine::Command::Version:
        QTextStream(stdout) << "quillet " << QUILLET_VERSION << '\n';
        return 0;
    case CommandLine::Command::Invalid:
        QTextStream(stderr) << "quillet: " << QString::fromStdString(line.error) << "\n\n"
                            << CommandLine::usage();
        return 2;
    }
    return 2;
}

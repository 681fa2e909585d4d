// Sets "Paste into the active window" in the stored settings, as the General section's switch
// does, for the desktop tests of the real program (which reads it at start).
//   paste_switch on|off
#include "WaitFor.h"

#include "core/AppPaths.h"
#include "nativehost/XdgAutostartChannel.h"
#include "services/IniPreferencesStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QByteArray choice = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (choice != "on" && choice != "off") {
        QTextStream(stderr) << "usage: paste_switch on|off\n";
        return 2;
    }
    IniPreferencesStore prefs(AppPaths::settingsFile(), AppPaths::legacyPreferencesDir());
    XdgAutostartChannel autostart(QCoreApplication::applicationFilePath());
    LaunchAtStartupService launch(autostart);
    SettingsService settings(prefs, launch);
    testing::waitFor(settings.load());
    testing::waitFor(settings.setPasteIntoActiveWindow(choice == "on"));
    return 0;
}

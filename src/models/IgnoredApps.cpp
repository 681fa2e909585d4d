/*
 * Decides by the source app's name whether an entry is kept, against a list whose defaults name
 * password managers. Names are matched with both sides trimmed and case ignored.
 */
#include "models/IgnoredApps.h"

namespace quillet {

QStringList IgnoredApps::defaults() {
    return {
        QStringLiteral("KeePassXC"),
        QStringLiteral("org.keepassxc.KeePassXC"),
        QStringLiteral("KeePass2"),
        QStringLiteral("Bitwarden"),
        QStringLiteral("com.bitwarden.desktop"),
        QStringLiteral("1Password"),
        QStringLiteral("Enpass"),
        QStringLiteral("Seahorse"),
        QStringLiteral("org.gnome.seahorse.Application"),
    };
}

bool IgnoredApps::lists(const QStringList& apps, const QString& sourceApp) {
    const QString name = sourceApp.trimmed();
    // A blank source app never counts as listed, so keeps returns true for it only when onlyListed
    // is false.
    if (name.isEmpty())
        return false;
    for (const QString& app : apps) {
        if (app.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IgnoredApps::keeps(const QStringList& apps, bool onlyListed, const QString& sourceApp) {
    // With onlyListed true the list admits only listed apps; with it false, listed apps are the
    // ones dropped.
    return lists(apps, sourceApp) == onlyListed;
}

QStringList IgnoredApps::withAdded(const QStringList& apps, const QString& name) {
    const QString trimmed = name.trimmed();
    // A blank name, or one already present ignoring case and surrounding spaces, leaves the list
    // as it was, so adding never makes a duplicate.
    if (trimmed.isEmpty() || lists(apps, trimmed))
        return apps;
    QStringList added = apps;
    added.append(trimmed);
    return added;
}

} // namespace quillet

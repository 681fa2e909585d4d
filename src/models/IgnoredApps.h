#pragma once

#include <QString>
#include <QStringList>

namespace quillet {

// Which applications' copies are kept. An application is named as the desktop names it: its X11
// window class ("KeePassXC") or its Wayland app id ("org.keepassxc.KeePassXC"); names compare
// without regard to case. Either the listed applications' copies are never kept, or, in the
// other mode, only theirs are.
class IgnoredApps final {
public:
    IgnoredApps() = delete;
    // The common password managers, under each name they go by on X11 and on Wayland.
    static QStringList defaults();
    // Whether the list names the application.
    static bool lists(const QStringList& apps, const QString& sourceApp);
    // Whether a copy made in `sourceApp` is kept. With `onlyListed`, a copy whose application is
    // unknown is not kept.
    static bool keeps(const QStringList& apps, bool onlyListed, const QString& sourceApp);
    // The list with `name` added (trimmed) unless it is empty or listed already.
    static QStringList withAdded(const QStringList& apps, const QString& name);
};

} // namespace quillet

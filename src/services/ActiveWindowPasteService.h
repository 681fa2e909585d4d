#pragma once

#include "nativehost/ActiveWindowPaster.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace quillet {

class OverlayWindowService;
class SettingsService;

// "Paste into the active window": remembers the window the user was typing in when the strip
// opens and, once an entry has been put back and the strip hides, gives that window the keyboard
// again and sends it the paste keystroke its class takes. The entry is on the clipboard either
// way; when the paste cannot happen, `problem` says why.
class ActiveWindowPasteService final : public QObject {
    Q_OBJECT
public:
    ActiveWindowPasteService(ActiveWindowPaster& paster, SettingsService& settings,
                             OverlayWindowService& windows, QObject* parent = nullptr);

    // The entry is on the clipboard: paste it when the strip hides (when the switch is on).
    void pasteWhenHidden();
    // Why entries are not pasted: the last failed paste, or what this desktop lacks; empty when
    // nothing is wrong.
    QString problem() const;
    // How entries are pasted on this desktop, when it says ("through ..."); empty otherwise.
    QString means() const;
    quint64 target() const { return m_target; }

Q_SIGNALS:
    void problemChanged();
    // A paste attempt ended (pasted or not).
    void finished(ActiveWindowPaster::Outcome outcome);

private:
    void rememberTarget();
    void onVisibilityChanged(bool visible);
    QCoro::Task<> paste(quint64 window, QStringList classes);
    void setProblem(QString problem);

    ActiveWindowPaster& m_paster;
    SettingsService& m_settings;
    OverlayWindowService& m_windows;
    quint64 m_target = 0;
    QStringList m_targetClasses;
    bool m_pending = false;
    QString m_problem;
    QSet<QString> m_logged;
};

} // namespace quillet

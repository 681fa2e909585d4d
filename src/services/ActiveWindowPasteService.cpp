/*
 * Pastes a chosen entry back into the window that was active before the strip opened. aboutToShow
 * triggers rememberTarget, which records that window and its classes. pasteWhenHidden arms a flag,
 * and the next hide of the strip consumes the target and starts the paste coroutine. Every outcome
 * updates the problem text and emits finished, and turning the setting off clears any recorded
 * problem.
 */
#include "services/ActiveWindowPasteService.h"

#include "services/OverlayWindowService.h"
#include "services/SettingsService.h"

#include <QDebug>
#include <QPointer>

namespace quillet {

ActiveWindowPasteService::ActiveWindowPasteService(ActiveWindowPaster& paster,
                                                   SettingsService& settings,
                                                   OverlayWindowService& windows, QObject* parent)
    : QObject(parent)
    , m_paster(paster)
    , m_settings(settings)
    , m_windows(windows) {
    connect(&m_windows, &OverlayWindowService::aboutToShow, this,
            &ActiveWindowPasteService::rememberTarget);
    connect(&m_windows.isVisible(), &ObservableFlag::changed, this,
            &ActiveWindowPasteService::onVisibilityChanged);
    // problem() already returns empty while the switch is off; clearing here drops the stale
    // failure so it does not reappear when the switch comes back on.
    connect(&m_settings, &SettingsService::changed, this, [this] {
        if (!m_settings.settings().pasteIntoActiveWindow)
            setProblem({});
    });
}

QString ActiveWindowPasteService::problem() const {
    if (!m_settings.settings().pasteIntoActiveWindow)
        return {};
    // A failure from the last paste is shown before what the desktop lacks.
    if (!m_problem.isEmpty())
        return m_problem;
    return m_paster.unavailableReason();
}

QString ActiveWindowPasteService::means() const {
    return m_paster.unavailableReason().isEmpty() ? m_paster.means() : QString();
}

void ActiveWindowPasteService::rememberTarget() {
    // Each opening starts over, so a paste armed during an earlier opening cannot carry into this
    // one.
    m_pending = false;
    m_target = 0;
    m_targetClasses.clear();
    if (!m_settings.settings().pasteIntoActiveWindow || !m_paster.unavailableReason().isEmpty())
        return;
    m_target = m_paster.activeWindow();
    // Read now: the window may be gone by the time the entry is chosen.
    if (m_target != 0)
        m_targetClasses = m_paster.windowClasses(m_target);
}

void ActiveWindowPasteService::pasteWhenHidden() {
    if (m_settings.settings().pasteIntoActiveWindow)
        m_pending = true;
}

void ActiveWindowPasteService::onVisibilityChanged(bool visible) {
    // Only a hide with a paste armed does anything; showing the strip, or hiding it without
    // choosing an entry, leaves the target alone.
    if (visible || !m_pending)
        return;
    m_pending = false;
    // One paste for each opening of the strip.
    const quint64 window = std::exchange(m_target, 0);
    // The returned task is not awaited; the coroutine runs on and reports through finished.
    paste(window, std::exchange(m_targetClasses, {}));
}

QCoro::Task<> ActiveWindowPasteService::paste(quint64 window, QStringList classes) {
    using Outcome = ActiveWindowPaster::Outcome;
    if (const QString reason = m_paster.unavailableReason(); !reason.isEmpty()) {
        setProblem(reason);
        Q_EMIT finished(Outcome::Unavailable);
        co_return;
    }
    // 0 means no target was recorded, for example when the paster reported no active window at
    // opening.
    if (window == 0) {
        setProblem(tr("No other window was active when the strip opened, so the "
                      "entry was only put on the clipboard."));
        Q_EMIT finished(Outcome::WindowGone);
        co_return;
    }
    // The service may be destroyed while the paste is awaited; the guard stops any use of members
    // after that.
    QPointer<ActiveWindowPasteService> self(this);
    // The keystroke is chosen by matching the window's classes, read when the strip opened,
    // against the configured rules.
    const PasteKeys keys = PasteKeyRules::keysFor(m_settings.settings().pasteKeyRules, classes);
    auto task = m_paster.pasteInto(window, keys);
    const Outcome outcome = co_await task;
    if (!self)
        co_return;
    switch (outcome) {
    case Outcome::Pasted:
        setProblem({});
        break;
    case Outcome::WindowGone:
        setProblem(tr("The window you were typing in closed, so the entry was only "
                      "put on the clipboard."));
        break;
    case Outcome::NoFocus:
        setProblem(tr("The window you were typing in did not take the keyboard back, "
                      "so the entry was only put on the clipboard."));
        break;
    case Outcome::Unavailable:
        setProblem(m_paster.unavailableReason());
        break;
    }
    Q_EMIT finished(outcome);
}

void ActiveWindowPasteService::setProblem(QString problem) {
    // Setting the current problem again emits nothing, so the caption is not refreshed needlessly.
    if (problem == m_problem)
        return;
    // Said once in the log; the switch's caption shows it for as long as it holds.
    if (!problem.isEmpty() && !m_logged.contains(problem)) {
        m_logged.insert(problem);
        qInfo().noquote() << "Paste into the active window:" << problem;
    }
    m_problem = std::move(problem);
    Q_EMIT problemChanged();
}

} // namespace quillet

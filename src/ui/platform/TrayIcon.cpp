/*
 * Builds the tray icon and its menu, and keeps both in step with CaptureControl. install creates
 * everything and returns false, leaving m_icon and the menu actions null, when there is no tray.
 * showCaptureState and notify check m_icon first. Overlay and settings requests are sent by method
 * name over LocalMenuBarChannel. Capture pauses, resumes and history clearing run as coroutines
 * that no one awaits, so each one catches and logs its own failure instead of letting it escape.
 */
#include "ui/platform/TrayIcon.h"

#include "nativehost/LocalMenuBarChannel.h"
#include "services/CaptureControl.h"
#include "services/ClipboardRepository.h"
#include "ui/platform/Icons.h"
#include "ui/widgets/ClearHistoryDialog.h"

#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace quillet {

namespace {

// Runs a task nobody waits for, logging its failure.
QCoro::Task<> logFailure(QCoro::Task<> task, QString what) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << what << e.what();
    }
}

} // namespace

TrayIcon::TrayIcon(LocalMenuBarChannel& channel, CaptureControl& capture,
                   ClipboardRepository& history, QObject* parent)
    : QObject(parent)
    , m_channel(channel)
    , m_capture(capture)
    , m_history(history) {
}

bool TrayIcon::install() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // The icon is a child of this object and dies with it.
    m_icon = new QSystemTrayIcon(Icons::trayIcon(), this);
    m_icon->setToolTip(QStringLiteral("Quillet"));
    // A QMenu cannot have a QObject for parent, so it is created parentless and deleted through
    // the destroyed connection below.
    auto* menu = new QMenu();
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    menu->addAction(tr("Show clipboard"), this,
                    [this] { request(QStringLiteral("toggleOverlay")); });
    menu->addAction(tr("Settings…"), this, [this] { request(QStringLiteral("openSettings")); });
    menu->addSeparator();
    // The submenu belongs to the top menu, so it is freed with it.
    m_pauseMenu = new QMenu(tr("Pause capture"), menu);
    // One entry per pause length, each capturing its own length by value.
    for (const CaptureControl::PauseLength length : CaptureControl::kPauseLengths) {
        m_pauseMenu->addAction(CaptureControl::label(length), this, [this, length] {
            logFailure(m_capture.pause(length), QStringLiteral("Pausing the capture failed:"));
        });
    }
    // m_pause is the submenu's action, so hiding it hides the whole "Pause capture" entry.
    m_pause = menu->addMenu(m_pauseMenu);
    m_resume = menu->addAction(tr("Resume capture"), this, [this] {
        logFailure(m_capture.resume(), QStringLiteral("Resuming the capture failed:"));
    });
    m_ignoreNext = menu->addAction(tr("Ignore the next copy"));
    m_ignoreNext->setCheckable(true);
    // triggered carries the new checked state, which is passed straight to the capture.
    connect(m_ignoreNext, &QAction::triggered, this,
            [this](bool on) { m_capture.setIgnoreNext(on); });
    menu->addAction(tr("Clear history…"), this, &TrayIcon::clearHistory);
    menu->addSeparator();
    menu->addAction(tr("Quit"), qApp, &QCoreApplication::quit);
    m_icon->setContextMenu(menu);
    // Only a primary click (Trigger) toggles the overlay; the context menu opens without this
    // handler.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            request(QStringLiteral("toggleOverlay"));
    });
    connect(&m_capture, &CaptureControl::changed, this, &TrayIcon::showCaptureState);
    // Called once here so the icon, tooltip and menu are right before the first show, and again on
    // each capture change.
    showCaptureState();
    m_icon->show();
    return true;
}

void TrayIcon::showCaptureState() {
    // Before install, or without a tray, there is no icon and the actions are null, so nothing may
    // be touched.
    if (!m_icon)
        return;
    const bool paused = m_capture.isPaused();
    m_icon->setIcon(paused ? Icons::pausedTrayIcon() : Icons::trayIcon());
    m_icon->setToolTip(
        paused ? tr("Quillet — capture paused %1").arg(m_capture.localizedPauseEndText())
               : QStringLiteral("Quillet"));
    // Exactly one of the pause submenu and the resume entry is visible at any time.
    m_pause->setVisible(!paused);
    m_resume->setVisible(paused);
    m_resume->setText(paused
                          ? tr("Resume capture (paused %1)").arg(m_capture.localizedPauseEndText())
                          : tr("Resume capture"));
    // The check mark follows the capture, so a change made in settings appears here too.
    m_ignoreNext->setChecked(m_capture.ignoresNext());
}

void TrayIcon::clearHistory() {
    if (m_clearing)
        return; // its question is up already
    m_clearing = true;
    // self and history are passed as parameters, not captured: the lambda object is a temporary
    // that ends at the statement's end, but a coroutine's parameters are copied into its frame.
    [](TrayIcon* self, ClipboardRepository& history) -> QCoro::Task<> {
        // The question may stay open after this object is gone; the QPointer keeps the flag reset
        // from touching freed memory.
        QPointer<TrayIcon> alive(self);
        // The dialog has no parent window, because the tray has none.
        auto ask = askClearHistory(nullptr);
        const auto scope = co_await ask;
        if (alive)
            alive->m_clearing = false;
        // An empty scope means nothing is cleared.
        if (!scope)
            co_return;
        try {
            auto clear = history.clearHistory(*scope);
            co_await clear;
        } catch (const std::exception& e) {
            qWarning().noquote() << "Clearing the history failed:" << e.what();
        }
    }(this, m_history);
}

void TrayIcon::notify(const QString& title, const QString& text) {
    if (m_icon)
        m_icon->showMessage(title, text, QSystemTrayIcon::Warning);
}

void TrayIcon::request(const QString& method) {
    // The name is taken by value so it lives in the coroutine frame past the caller's reference.
    [](LocalMenuBarChannel& channel, QString name) -> QCoro::Task<> {
        try {
            auto task = channel.deliver(std::move(name));
            co_await task;
        } catch (const std::exception& e) {
            qWarning().noquote() << "Tray request failed:" << e.what();
        }
    }(m_channel, method);
}

} // namespace quillet

#include "ui/platform/TrayIcon.h"

#include "nativehost/LocalMenuBarChannel.h"
#include "services/CaptureControl.h"
#include "services/ClipboardRepository.h"
#include "ui/widgets/ClearHistoryDialog.h"

#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSystemTrayIcon>

namespace quillet {

namespace {

// The board with three lines; paused, greyed with an amber pause mark in its corner.
QIcon appIcon(bool paused) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        QPainterPath board;
        board.addRoundedRect(QRectF(s * 0.16, s * 0.12, s * 0.68, s * 0.8), s * 0.12, s * 0.12);
        p.fillPath(board, paused ? QColor(0x6b, 0x72, 0x80) : QColor(0x7c, 0x5c, 0xff));
        p.setPen(QPen(paused ? QColor(0xd1, 0xd5, 0xdb) : QColor(Qt::white), qMax(1.0, s * 0.08),
                      Qt::SolidLine, Qt::RoundCap));
        for (qreal y : {0.38, 0.54, 0.70})
            p.drawLine(QPointF(s * 0.3, s * y), QPointF(s * (y > 0.6 ? 0.56 : 0.7), s * y));
        if (paused) {
            const QRectF badge(s * 0.46, s * 0.46, s * 0.54, s * 0.54);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xf5, 0x9e, 0x0b));
            p.drawEllipse(badge);
            p.setBrush(Qt::white);
            const qreal barWidth = badge.width() * 0.16;
            const qreal barHeight = badge.height() * 0.46;
            const qreal top = badge.center().y() - barHeight / 2;
            for (qreal x :
                 {badge.center().x() - barWidth * 1.5, badge.center().x() + barWidth * 0.5})
                p.drawRect(QRectF(x, top, barWidth, barHeight));
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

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
    m_icon = new QSystemTrayIcon(appIcon(false), this);
    m_icon->setToolTip(QStringLiteral("Quillet"));
    auto* menu = new QMenu();
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    menu->addAction(QStringLiteral("Show clipboard"), this,
                    [this] { request(QStringLiteral("toggleOverlay")); });
    menu->addAction(QStringLiteral("Settings…"), this,
                    [this] { request(QStringLiteral("openSettings")); });
    menu->addSeparator();
    m_pauseMenu = new QMenu(QStringLiteral("Pause capture"), menu);
    for (const CaptureControl::PauseLength length : CaptureControl::kPauseLengths) {
        m_pauseMenu->addAction(CaptureControl::label(length), this, [this, length] {
            logFailure(m_capture.pause(length), QStringLiteral("Pausing the capture failed:"));
        });
    }
    m_pause = menu->addMenu(m_pauseMenu);
    m_resume = menu->addAction(QStringLiteral("Resume capture"), this, [this] {
        logFailure(m_capture.resume(), QStringLiteral("Resuming the capture failed:"));
    });
    m_ignoreNext = menu->addAction(QStringLiteral("Ignore the next copy"));
    m_ignoreNext->setCheckable(true);
    connect(m_ignoreNext, &QAction::triggered, this,
            [this](bool on) { m_capture.setIgnoreNext(on); });
    menu->addAction(QStringLiteral("Clear history…"), this, &TrayIcon::clearHistory);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quit"), qApp, &QCoreApplication::quit);
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            request(QStringLiteral("toggleOverlay"));
    });
    connect(&m_capture, &CaptureControl::changed, this, &TrayIcon::showCaptureState);
    showCaptureState();
    m_icon->show();
    return true;
}

void TrayIcon::showCaptureState() {
    if (!m_icon)
        return;
    const bool paused = m_capture.isPaused();
    m_icon->setIcon(appIcon(paused));
    m_icon->setToolTip(paused ? QStringLiteral("Quillet \u2014 capture paused ") +
                                    m_capture.pauseEndText()
                              : QStringLiteral("Quillet"));
    m_pause->setVisible(!paused);
    m_resume->setVisible(paused);
    m_resume->setText(paused ? QStringLiteral("Resume capture (paused ") +
                                   m_capture.pauseEndText() + QLatin1Char(')')
                             : QStringLiteral("Resume capture"));
    m_ignoreNext->setChecked(m_capture.ignoresNext());
}

void TrayIcon::clearHistory() {
    if (m_clearing)
        return; // its question is up already
    m_clearing = true;
    [](TrayIcon* self, ClipboardRepository& history) -> QCoro::Task<> {
        QPointer<TrayIcon> alive(self);
        auto ask = askClearHistory(nullptr);
        const auto scope = co_await ask;
        if (alive)
            alive->m_clearing = false;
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

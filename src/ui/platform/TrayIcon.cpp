#include "ui/platform/TrayIcon.h"

#include "nativehost/LocalMenuBarChannel.h"

#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace quillet {

namespace {

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        QPainterPath board;
        board.addRoundedRect(QRectF(s * 0.16, s * 0.12, s * 0.68, s * 0.8), s * 0.12, s * 0.12);
        p.fillPath(board, QColor(0x7c, 0x5c, 0xff));
        p.setPen(QPen(Qt::white, qMax(1.0, s * 0.08), Qt::SolidLine, Qt::RoundCap));
        for (qreal y : {0.38, 0.54, 0.70})
            p.drawLine(QPointF(s * 0.3, s * y), QPointF(s * (y > 0.6 ? 0.56 : 0.7), s * y));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

TrayIcon::TrayIcon(LocalMenuBarChannel& channel, QObject* parent)
    : QObject(parent)
    , m_channel(channel) {
}

bool TrayIcon::install() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setToolTip(QStringLiteral("Quillet"));
    auto* menu = new QMenu();
    connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    menu->addAction(QStringLiteral("Show clipboard"), this,
                    [this] { request(QStringLiteral("toggleOverlay")); });
    menu->addAction(QStringLiteral("Settings…"), this,
                    [this] { request(QStringLiteral("openSettings")); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quit"), qApp, &QCoreApplication::quit);
    m_icon->setContextMenu(menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            request(QStringLiteral("toggleOverlay"));
    });
    m_icon->show();
    return true;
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

#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>

namespace quillet {

// The running program: every service, created once and kept until the process ends, and the
// start-up sequence that brings them up in order.
class DesktopApp final : public QObject {
    Q_OBJECT
public:
    explicit DesktopApp(QObject* parent = nullptr);
    ~DesktopApp() override;

    QCoro::Task<> startUp();

Q_SIGNALS:
    void started();

private:
    struct Services;
    void showRootView();
    void startCommandServer();
    QCoro::Task<QByteArray> handleCommand(QString request, QByteArray body);

    std::unique_ptr<Services> m_services;
};

} // namespace quillet

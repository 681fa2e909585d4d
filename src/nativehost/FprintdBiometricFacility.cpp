/*
 * Talks to fprintd over D-Bus: it finds the manager's default reader, lists the enrolled fingers
 * and runs one verification. Every public method starts from defaultDevice, so a missing bus,
 * service or reader gives false or an empty list. authenticate follows a fixed order: Claim,
 * subscribe to VerifyStatus, VerifyStart, wait for a finished status or the timeout, unsubscribe,
 * then VerifyStop and Release. After a successful claim, VerifyStop and Release run whether or not
 * the finger matched.
 */
#include "nativehost/FprintdBiometricFacility.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QObject>
#include <QTimer>

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroDBusPendingReply>
#include <QCoro/QCoroSignal>

#include <chrono>

namespace quillet {

namespace {

const QString kManagerPath = QStringLiteral("/net/reactivated/Fprint/Manager");
const QString kManagerInterface = QStringLiteral("net.reactivated.Fprint.Manager");
const QString kDeviceInterface = QStringLiteral("net.reactivated.Fprint.Device");
// The longest wait for a finished VerifyStatus after VerifyStart.
constexpr std::chrono::seconds kVerifyTimeout(30);

// Receives the reader's VerifyStatus signals.
class VerifyListener final : public QObject {
    Q_OBJECT
public:
    bool done = false;
    QString result;

public Q_SLOTS:
    // Each status overwrites result, so result holds the last status. Only a finished status sets
    // done and emits completed.
    void onVerifyStatus(const QString& status, bool finished) {
        result = status;
        if (finished) {
            done = true;
            Q_EMIT completed();
        }
    }

Q_SIGNALS:
    void completed();
};

// device is the object path that GetDefaultDevice returned.
QDBusMessage deviceCall(const QString& service, const QString& device, const QString& method,
                        const QVariantList& args = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(service, device, kDeviceInterface, method);
    message.setArguments(args);
    return message;
}

} // namespace

FprintdBiometricFacility::FprintdBiometricFacility(QDBusConnection bus, QString service)
    : m_bus(std::move(bus))
    , m_service(std::move(service)) {
}

QCoro::Task<std::optional<QString>> FprintdBiometricFacility::defaultDevice() {
    // With no bus connection, no call is made and there is no device.
    if (!m_bus.isConnected())
        co_return std::nullopt;
    const QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, kManagerPath, kManagerInterface, QStringLiteral("GetDefaultDevice"));
    QDBusPendingReply<QDBusObjectPath> reply = m_bus.asyncCall(message);
    co_await reply;
    if (reply.isError())
        co_return std::nullopt;
    // Only the path string is kept; each later call builds its own messages from it.
    co_return reply.value().path();
}

QCoro::Task<bool> FprintdBiometricFacility::canCheckBiometrics() {
    auto task = defaultDevice();
    const auto device = co_await task;
    co_return device.has_value();
}

// Gives the same answer as canCheckBiometrics.
QCoro::Task<bool> FprintdBiometricFacility::isDeviceSupported() {
    auto task = canCheckBiometrics();
    co_return co_await task;
}

QCoro::Task<std::vector<BiometricFacility::Kind>> FprintdBiometricFacility::enrolledBiometrics() {
    auto task = defaultDevice();
    const auto device = co_await task;
    if (!device)
        co_return {};
    // An empty user name means the caller's own account.
    const QVariantList args{QString()};
    const QDBusMessage message =
        deviceCall(m_service, *device, QStringLiteral("ListEnrolledFingers"), args);
    QDBusPendingReply<QStringList> reply = m_bus.asyncCall(message);
    co_await reply;
    // An empty list means no enrolled finger; any non-empty list reports only Fingerprint.
    if (reply.isError() || reply.value().isEmpty())
        co_return {};
    co_return std::vector<Kind>{Kind::Fingerprint};
}

QCoro::Task<bool> FprintdBiometricFacility::authenticate(QString reason, PromptOptions) {
    // fprintd shows nothing itself; the reason is shown by the screen that asks.
    Q_UNUSED(reason);
    auto deviceTask = defaultDevice();
    const auto device = co_await deviceTask;
    if (!device)
        co_return false;
    const QVariantList user{QString()};
    QDBusPendingCall claim =
        m_bus.asyncCall(deviceCall(m_service, *device, QStringLiteral("Claim"), user));
    co_await claim;
    // Returns before VerifyStart or Release, since nothing was claimed.
    if (claim.isError())
        co_return false;

    // The listener lives in the coroutine frame and stays subscribed until the disconnect below.
    VerifyListener listener;
    // The subscription comes before VerifyStart so that a status sent right after the start is
    // caught.
    m_bus.connect(m_service, *device, kDeviceInterface, QStringLiteral("VerifyStatus"), &listener,
                  SLOT(onVerifyStatus(QString, bool)));
    const QVariantList anyFinger{QStringLiteral("any")};
    QDBusPendingCall start =
        m_bus.asyncCall(deviceCall(m_service, *device, QStringLiteral("VerifyStart"), anyFinger));
    co_await start;
    // There is no wait when VerifyStart failed or a finished status arrived while its reply was
    // awaited.
    if (!start.isError() && !listener.done) {
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.start(kVerifyTimeout);
        // The timeout emits completed without setting done, so a timeout counts as no match.
        QObject::connect(&timeout, &QTimer::timeout, &listener, &VerifyListener::completed);
        co_await qCoro(&listener, &VerifyListener::completed);
    }
    // Only a final "verify-match" counts; "verify-no-match", an unfinished status or a timeout all
    // give false.
    const bool matched = listener.done && listener.result == QLatin1String("verify-match");
    m_bus.disconnect(m_service, *device, kDeviceInterface, QStringLiteral("VerifyStatus"),
                     &listener, SLOT(onVerifyStatus(QString, bool)));
    QDBusPendingCall stop =
        m_bus.asyncCall(deviceCall(m_service, *device, QStringLiteral("VerifyStop")));
    // The reply to VerifyStop is awaited but never checked.
    co_await stop;
    QDBusPendingCall release =
        m_bus.asyncCall(deviceCall(m_service, *device, QStringLiteral("Release")));
    // Release is also unchecked; the verdict already taken stands.
    co_await release;
    co_return matched;
}

} // namespace quillet

#include "FprintdBiometricFacility.moc"

/*
 * Passes each delivered method name to the installed handler and completes when its task does.
 */
#include "nativehost/LocalMenuBarChannel.h"

#include "core/QuilletError.h"

namespace quillet {

void LocalMenuBarChannel::setCallHandler(CallHandler handler) {
    m_handler = std::move(handler);
}

QCoro::Task<> LocalMenuBarChannel::deliver(QString method) {
    if (!m_handler)
        throw QuilletError(QuilletError::Kind::State, QStringLiteral("Quillet is still starting."));
    // A copy, so replacing the handler mid-call leaves the running one intact.
    auto handler = m_handler;
    auto task = handler(std::move(method));
    co_await task;
}

} // namespace quillet

/*
 * Runs the overlay's initialization and turns only an Unimplemented QuilletError into a log line
 * and a false result.
 */
#include "app/OverlayStartup.h"

#include "core/QuilletError.h"
#include "services/OverlayWindowService.h"

#include <QDebug>

namespace quillet {

QCoro::Task<bool> initializeOverlayGuarded(OverlayWindowService& overlay) {
    try {
        co_await overlay.initialize();
        co_return true;
    } catch (const QuilletError& e) {
        // Any other kind is rethrown unchanged to the caller.
        if (e.kind() != QuilletError::Kind::Unimplemented)
            throw;
        qDebug().noquote() << QStringLiteral("Overlay init skipped (%1). Quit Quillet completely "
                                             "and start it again to get the overlay back.")
                                  .arg(e.message());
    }
    co_return false;
}

} // namespace quillet

/*
 * Keeps one process-wide monotonic timer, started by begin. Each marked step is logged with the
 * milliseconds since then, to one decimal.
 */
#include "app/StartupTimeline.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace quillet {
namespace {

Q_LOGGING_CATEGORY(lcStartup, "quillet.startup", QtInfoMsg)

QElapsedTimer& clock() {
    static QElapsedTimer timer;
    return timer;
}

} // namespace

void StartupTimeline::begin() {
    clock().start();
}

void StartupTimeline::mark(const char* step) {
    // A mark made before begin, or with the category's debug level off, logs nothing and reads no
    // time.
    if (!lcStartup().isDebugEnabled() || !clock().isValid())
        return;
    qCDebug(lcStartup).noquote() << QString::number(double(clock().nsecsElapsed()) / 1e6, 'f', 1)
                                 << "ms" << step;
}

} // namespace quillet

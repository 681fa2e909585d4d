#include "core/BackgroundWork.h"

#include <QThreadPool>

#include <malloc.h>

namespace quillet {

QThreadPool& BackgroundWork::pool() {
    static QThreadPool* const instance = [] {
        auto* pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("quillet-background"));
        // Threads are kept until the program ends: the pool is reused by later loads.
        pool->setExpiryTimeout(-1);
        return pool;
    }();
    return *instance;
}

QThreadPool& BackgroundWork::idlePool() {
    static QThreadPool* const instance = [] {
        auto* pool = new QThreadPool;
        pool->setObjectName(QStringLiteral("quillet-idle"));
        pool->setMaxThreadCount(1);
        pool->setThreadPriority(QThread::IdlePriority);
        // A thread waiting for work with an expiry wakes to end itself; this one only sleeps.
        pool->setExpiryTimeout(-1);
        return pool;
    }();
    return *instance;
}

void BackgroundWork::releaseFreedMemory() {
    malloc_trim(0);
}

} // namespace quillet

#pragma once

class QThreadPool;

namespace quillet {

// The threads for this program's long background jobs (reading the history, preparing search
// aids). Qt's shared pool stays free: Qt itself splits short jobs over it (filling and converting
// images while painting), and a paint waiting there behind a second-long history read would keep
// the window from appearing.
class BackgroundWork final {
public:
    BackgroundWork() = delete;
    static QThreadPool& pool();
    // One thread at the lowest priority, for work that can wait until a core is free (preparing
    // search aids after a load), so that it never slows what the user waits for.
    static QThreadPool& idlePool();
    // Returns the memory the allocator holds free to the system (after a large job).
    static void releaseFreedMemory();
};

} // namespace quillet

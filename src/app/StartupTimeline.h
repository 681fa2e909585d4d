#pragma once

namespace quillet {

// The program's start-up steps, each with the time since main() began, logged in the category
// "quillet.startup" (QT_LOGGING_RULES="quillet.startup.debug=true"); nothing is logged otherwise.
class StartupTimeline final {
public:
    // Starts the clock; called first thing in main().
    static void begin();
    static void mark(const char* step);
};

} // namespace quillet

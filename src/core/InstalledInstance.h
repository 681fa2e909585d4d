#pragma once

#include <QtGlobal>

namespace quillet {

// The process-wide instance of a service. Start-up builds each service with its collaborators and
// installs it; tests build their own and need not install anything.
template <typename T> class InstalledInstance {
public:
    static T& instance() {
        Q_ASSERT_X(s_instance, "InstalledInstance", "service used before start-up installed it");
        return *s_instance;
    }
    static bool hasInstance() { return s_instance != nullptr; }
    static void install(T* instance) { s_instance = instance; }

private:
    static inline T* s_instance = nullptr;
};

} // namespace quillet

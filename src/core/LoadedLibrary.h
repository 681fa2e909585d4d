#pragma once

namespace quillet {

// A system library opened when it is first needed rather than at start, and functions found in
// it. Opened where the dynamic loader finds every library; never closed.
class LoadedLibrary final {
public:
    explicit LoadedLibrary(const char* soname);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    // Sets `out` to the function called `name`; false when it is missing or the library did not
    // open.
    template <typename Function> bool find(const char* name, Function& out) const {
        out = reinterpret_cast<Function>(symbol(name));
        return out != nullptr;
    }

private:
    void* symbol(const char* name) const;

    void* m_handle = nullptr;
};

} // namespace quillet

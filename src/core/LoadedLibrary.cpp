/*
 * Opens the library once at construction; symbol lookups return null when opening failed.
 */
#include "core/LoadedLibrary.h"

#include <dlfcn.h>

namespace quillet {

LoadedLibrary::LoadedLibrary(const char* soname)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
}

void* LoadedLibrary::symbol(const char* name) const {
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace quillet

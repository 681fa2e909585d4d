/*
 * Resolves the libzip functions an export needs from a library opened at run time, once per
 * program. load opens the library and looks up each symbol. get keeps the outcome and either hands
 * out the table or throws.
 */
#include "services/ZipFunctions.h"

#include "core/LoadedLibrary.h"
#include "core/QuilletError.h"

#include <optional>

namespace quillet {
namespace {

// The library of the libzip ABI the program was built against (its soname, from the build).
constexpr const char* kLibrary = QUILLET_LIBZIP_SONAME;

std::optional<ZipFunctions> load() {
    // Static, so the library object outlives every call made through the pointers found in it.
    static const LoadedLibrary library(kLibrary);
    ZipFunctions f;
    // && stops at the first name not found, and any miss leaves the whole table unavailable.
    const bool found = library.find("zip_error_init", f.errorInit) &&
                       library.find("zip_error_fini", f.errorFini) &&
                       library.find("zip_source_buffer_create", f.sourceBufferCreate) &&
                       library.find("zip_source_buffer", f.sourceBuffer) &&
                       library.find("zip_source_keep", f.sourceKeep) &&
                       library.find("zip_source_free", f.sourceFree) &&
                       library.find("zip_source_stat", f.sourceStat) &&
                       library.find("zip_source_open", f.sourceOpen) &&
                       library.find("zip_source_read", f.sourceRead) &&
                       library.find("zip_source_close", f.sourceClose) &&
                       library.find("zip_open_from_source", f.openFromSource) &&
                       library.find("zip_file_add", f.fileAdd) &&
                       library.find("zip_close", f.close) && library.find("zip_discard", f.discard);
    return found ? std::optional(f) : std::nullopt;
}

} // namespace

const ZipFunctions& ZipFunctions::get() {
    // Initialised once even when several threads call; a failed load is kept, so every later call
    // throws again without retrying.
    static const std::optional<ZipFunctions> functions = load();
    if (!functions)
        throw QuilletError(QuilletError::Kind::State,
                           QStringLiteral("Export archives are unavailable: %1 could not be loaded")
                               .arg(QLatin1String(kLibrary)));
    return *functions;
}

} // namespace quillet

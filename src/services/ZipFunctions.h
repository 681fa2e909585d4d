#pragma once

#include <zip.h>

namespace quillet {

// The functions of libzip that writing an export archive calls, looked up when an export is first
// written: the library and what it needs (among them OpenSSL's libcrypto, about 1.5 MB of pages)
// are not loaded by a program that never exports.
struct ZipFunctions {
    decltype(&::zip_error_init) errorInit = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&::zip_source_buffer) sourceBuffer = nullptr;
    decltype(&::zip_source_keep) sourceKeep = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_source_stat) sourceStat = nullptr;
    decltype(&::zip_source_open) sourceOpen = nullptr;
    decltype(&::zip_source_read) sourceRead = nullptr;
    decltype(&::zip_source_close) sourceClose = nullptr;
    decltype(&::zip_open_from_source) openFromSource = nullptr;
    decltype(&::zip_file_add) fileAdd = nullptr;
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;

    // Loads the library on the first call (from any thread); a QuilletError of kind State when
    // it or one of the functions cannot be found.
    static const ZipFunctions& get();
};

} // namespace quillet

/*
 * Loads libcurl at run time with dlopen and fills the CurlLibrary function table from it. open()
 * resolves each needed function and runs curl_global_init, returning null if the library is
 * absent, any function is missing or set-up fails. shared() keeps open()'s result in a
 * function-local static, so the loading happens once and every caller gets the same table, or the
 * same null.
 */
#include "platform/curllibrary.h"

#include "platform/dlsymbol.h"

#include <dlfcn.h>

namespace tb::platform {

std::unique_ptr<CurlLibrary> CurlLibrary::open() {
    // RTLD_NOW binds all of the library's own symbols at load, so a broken install fails here
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace used
    // by libraries loaded later.
    void* handle = dlopen(kFileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    std::unique_ptr<CurlLibrary> library(new CurlLibrary);
    CurlLibrary& l = *library;
    // The && chain stops at the first missing symbol, leaving the later pointers null, so a
    // partial table is never handed out.
    const bool complete =
        resolve(handle, "curl_global_init", l.global_init) &&
        resolve(handle, "curl_easy_init", l.easy_init) &&
        resolve(handle, "curl_easy_cleanup", l.easy_cleanup) &&
        resolve(handle, "curl_easy_setopt", l.easy_setopt) &&
        resolve(handle, "curl_easy_getinfo", l.easy_getinfo) &&
        resolve(handle, "curl_easy_strerror", l.easy_strerror) &&
        resolve(handle, "curl_multi_init", l.multi_init) &&
        resolve(handle, "curl_multi_cleanup", l.multi_cleanup) &&
        resolve(handle, "curl_multi_add_handle", l.multi_add_handle) &&
        resolve(handle, "curl_multi_remove_handle", l.multi_remove_handle) &&
        resolve(handle, "curl_multi_perform", l.multi_perform) &&
        resolve(handle, "curl_multi_poll", l.multi_poll) &&
        resolve(handle, "curl_multi_wakeup", l.multi_wakeup) &&
        resolve(handle, "curl_multi_info_read", l.multi_info_read) &&
        resolve(handle, "curl_multi_strerror", l.multi_strerror) &&
        resolve(handle, "curl_share_init", l.share_init) &&
        resolve(handle, "curl_share_setopt", l.share_setopt) &&
        resolve(handle, "curl_share_cleanup", l.share_cleanup) &&
        resolve(handle, "curl_slist_append", l.slist_append) &&
        resolve(handle, "curl_slist_free_all", l.slist_free_all) && resolve(handle, "curl_url", l.url) &&
        resolve(handle, "curl_url_cleanup", l.url_cleanup) && resolve(handle, "curl_url_get", l.url_get) &&
        resolve(handle, "curl_url_set", l.url_set) && resolve(handle, "curl_free", l.free);
    // Set up before any transfer, once: the set-up is not safe against transfers running.
    if (!complete || l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return library;
}

// The static holds open()'s answer, failure included, so a failed load is not retried: every later
// call returns null as well.
const CurlLibrary* CurlLibrary::shared() {
    // Opened once, on the first thread that asks; the others wait for it.
    static const std::unique_ptr<CurlLibrary> library = open();
    return library.get();
}

}  // namespace tb::platform

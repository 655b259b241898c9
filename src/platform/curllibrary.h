#pragma once
// libcurl, opened at the first request instead of at program start. With the TLS, Kerberos,
// LDAP and SSH libraries it pulls in it costs some 5 MiB resident and their set-up at every
// start, which a client still waiting at its login dialog has no use for.

#include <curl/curl.h>

#include <memory>

namespace tb::platform {

class CurlLibrary {
public:
    // The name the library is opened by: the libcurl ABI this client is built against.
    static constexpr const char* kFileName = "libcurl.so.4";

    // The functions the client calls, named as in libcurl without "curl_".
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_share_init) share_init = nullptr;
    decltype(&::curl_share_setopt) share_setopt = nullptr;
    decltype(&::curl_share_cleanup) share_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_free) free = nullptr;

    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // The library, opened and set up (curl_global_init) by the first call and kept until
    // the program ends; null when the library or one of its functions is missing.
    static const CurlLibrary* shared();

private:
    CurlLibrary() = default;
    static std::unique_ptr<CurlLibrary> open();
};

}  // namespace tb::platform

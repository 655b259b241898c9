#include "platform/curlhttpclient.h"

#include "platform/curllibrary.h"

#include <curl/curl.h>

#include <strings.h>

#include <array>
#include <cctype>

namespace tb::platform {
namespace {

constexpr long kMaxRedirects = 5;
constexpr long kConnectTimeoutSeconds = 20;
// Longest sleep of the transfer loop; a stop request wakes it earlier.
constexpr int kPollMilliseconds = 1000;

// The library every function here works through; only called once shared() has answered.
const CurlLibrary& curl() {
    return *CurlLibrary::shared();
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl().easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl().multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};

// What the callbacks of one transfer work on.
struct Transfer {
    CURL* easy;
    const ports::HttpRequest& request;
    const std::stop_token& stop;
    ports::HttpResponse& response;
    int64_t received = 0;          // body bytes so far, error page or not
    bool aborted = false;          // stopped by the token, the sink or the progress callback
    bool tooLarge = false;         // the body passed request.maxBody
    bool redirectRefused = false;  // a Location led where the client does not follow
};

long responseCode(CURL* easy) {
    long status = 0;
    curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.stop.stop_requested()) {
        transfer.aborted = true;
        return 0;
    }
    transfer.received += int64_t(bytes);
    if (transfer.request.maxBody && transfer.received > *transfer.request.maxBody) {
        transfer.tooLarge = true;
        return 0;
    }
    // An error page is no part of what the sink collects.
    const bool errorPage = responseCode(transfer.easy) >= 400;
    if (transfer.request.sink && !errorPage) {
        if (!transfer.request.sink(data, bytes)) {
            transfer.aborted = true;
            return 0;
        }
        return bytes;
    }
    // An error page is kept in memory even for a request without a limit (a song download),
    // so it is held to the limit of answers read whole.
    if (errorPage && transfer.response.body.size() + bytes > size_t(ports::kWholeAnswerLimit)) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.response.body.append(data, bytes);
    return bytes;
}

// Watches each answer's Location: a redirect that is not followable ends the transfer
// before libcurl sends anything there.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    constexpr std::string_view kLocation = "location:";
    std::string_view line(data, bytes);
    if (line.size() <= kLocation.size() ||
        ::strncasecmp(line.data(), kLocation.data(), kLocation.size()) != 0)
        return bytes;
    const long status = responseCode(transfer.easy);
    if (status < 300 || status >= 400)
        return bytes;
    line.remove_prefix(kLocation.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() &&
           (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    const char* current = nullptr;
    curl().easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &current);
    const auto target = CurlHttpClient::redirectTarget(current ? current : "", line);
    if (!target || (transfer.request.followRedirect && !transfer.request.followRedirect(*target))) {
        transfer.redirectRefused = true;
        return 0;
    }
    return bytes;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.stop.stop_requested()) {
        transfer.aborted = true;
        return 1;
    }
    if (transfer.request.progress) {
        // curl reports 0 for an unknown size; the port wants -1. dltotal is this answer's
        // own Content-Length, so for a resume it is what remains.
        curl_off_t announced = -1;
        curl().easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (!transfer.request.progress(dlnow, announced >= 0 ? dltotal : -1)) {
            transfer.aborted = true;
            return 1;
        }
    }
    return 0;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl().url_cleanup(url); }
};

// The scheme of `url` in lower case, empty when it has none.
std::string schemeOf(CURLU* url) {
    char* scheme = nullptr;
    if (curl().url_get(url, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
        return {};
    std::string text(scheme);
    curl().free(scheme);
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool CurlHttpClient::redirectAllowed(std::string_view from, std::string_view location) {
    return redirectTarget(from, location).has_value();
}

std::optional<std::string> CurlHttpClient::redirectTarget(std::string_view from, std::string_view location) {
    if (!CurlLibrary::shared())
        return std::nullopt;
    std::unique_ptr<CURLU, UrlDeleter> url(curl().url());
    if (!url || location.empty())
        return std::nullopt;
    const std::string base(from), target(location);
    if (curl().url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const std::string fromScheme = schemeOf(url.get());
    // A relative Location is resolved against the address it came from.
    if (curl().url_set(url.get(), CURLUPART_URL, target.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const std::string toScheme = schemeOf(url.get());
    // Never from an encrypted answer to a plain one.
    if (toScheme != "https" && (toScheme != "http" || fromScheme == "https"))
        return std::nullopt;
    char* text = nullptr;
    if (curl().url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text)
        return std::nullopt;
    std::string resolved(text);
    curl().free(text);
    return resolved;
}

// The cookie jar and DNS cache that all transfers of one client share, with the locks
// libcurl asks for when several threads use them.
struct CurlHttpClient::Share {
    std::once_flag made;                                // the share is made at the first transfer
    CURLSH* handle = nullptr;                           // the libcurl share
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;  // one per kind of shared data

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Share*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<Share*>(user)->locks[data].unlock();
    }
};

CurlHttpClient::CurlHttpClient()
    : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options)
    : options_(std::move(options)),
      share_(std::make_unique<Share>()) {}

CurlHttpClient::~CurlHttpClient() {
    if (share_->handle)
        curl().share_cleanup(share_->handle);
}

void CurlHttpClient::setProxy(const ports::HttpProxy& proxy) {
    std::lock_guard lock(proxyMutex_);
    proxy_ = proxy;
}

ports::HttpProxy CurlHttpClient::proxy() const {
    std::lock_guard lock(proxyMutex_);
    return proxy_;
}

ports::HttpResponse CurlHttpClient::send(const ports::HttpRequest& request, std::stop_token stop) {
    ports::HttpResponse response;
    if (!CurlLibrary::shared()) {
        response.error = "libcurl cannot be loaded";
        return response;
    }
    std::call_once(share_->made, [share = share_.get()] {
        share->handle = curl().share_init();
        if (!share->handle)
            return;
        curl().share_setopt(share->handle, CURLSHOPT_LOCKFUNC, &Share::lock);
        curl().share_setopt(share->handle, CURLSHOPT_UNLOCKFUNC, &Share::unlock);
        curl().share_setopt(share->handle, CURLSHOPT_USERDATA, share);
        curl().share_setopt(share->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl().share_setopt(share->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    });
    std::unique_ptr<CURL, EasyDeleter> easy(curl().easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl().multi_init());
    if (!easy || !multi) {
        response.error = "cannot create a libcurl handle";
        return response;
    }
    CURL* e = easy.get();
    Transfer transfer{e, request, stop, response};
    char errorText[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl().slist_append(nullptr, ("Accept: " + options_.accept).c_str()));
    if (options_.noCache && headers) {
        curl().slist_append(headers.get(), "Cache-Control: no-cache");
        curl().slist_append(headers.get(), "Pragma: no-cache");
    }
    const ports::HttpProxy proxy = this->proxy();
    const std::string proxyUrl =
        proxy.enabled ? "http://" + proxy.host + ":" + std::to_string(proxy.port) : std::string();

    // The URL goes in untouched: libcurl keeps raw bytes above 0x7F as they are.
    curl().easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // An abandoned name lookup must not hold up the end of a stopped transfer, nor the program's exit.
    curl().easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl().easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl().easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());
    curl().easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options_.lowSpeedBytesPerSecond);
    curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options_.lowSpeedSeconds);
    // An announced length past the limit ends the transfer before any of the body comes.
    if (request.maxBody)
        curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*request.maxBody));
    // The share first, so the cookie engine switched on next uses the shared jar.
    if (share_->handle)
        curl().easy_setopt(e, CURLOPT_SHARE, share_->handle);
    curl().easy_setopt(e, CURLOPT_COOKIEFILE, "");
    // An empty proxy turns off the environment's proxy too; an empty no-proxy list keeps
    // the environment's no_proxy from bypassing a proxy the user chose.
    curl().easy_setopt(e, CURLOPT_PROXY, proxyUrl.c_str());
    curl().easy_setopt(e, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    curl().easy_setopt(e, CURLOPT_NOPROXY, "");
    if (request.head)
        curl().easy_setopt(e, CURLOPT_NOBODY, 1L);
    if (request.from)
        curl().easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(*request.from));
    curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl().easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl().easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    if (!options_.caFile.empty())
        curl().easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
    curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl().easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    // Driven through a multi handle so that a stop request can wake the wait at once
    // instead of being noticed at the next progress call.
    CURLM* m = multi.get();
    curl().multi_add_handle(m, e);
    bool stopped = false;
    CURLMcode loopError = CURLM_OK;
    {
        std::stop_callback wake(stop, [m] { curl().multi_wakeup(m); });
        for (;;) {
            int running = 0;
            loopError = curl().multi_perform(m, &running);
            if (loopError != CURLM_OK || running == 0)
                break;
            if (stop.stop_requested()) {
                stopped = true;
                break;
            }
            loopError = curl().multi_poll(m, nullptr, 0, kPollMilliseconds, nullptr);
            if (loopError != CURLM_OK)
                break;
        }
    }
    bool finished = false;
    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* message = curl().multi_info_read(m, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == e) {
            finished = true;
            result = message->data.result;
        }
    }
    curl().multi_remove_handle(m, e);

    response.status = static_cast<int>(responseCode(e));
    curl_off_t length = -1;
    curl().easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response.contentLength = length;
    response.aborted = stopped || transfer.aborted;
    // libcurl refuses such an answer before the first body byte is written.
    response.rangeRefused = request.from && *request.from > 0 && finished && result == CURLE_RANGE_ERROR;
    response.tooLarge = !response.aborted && (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED);
    response.ok = finished && result == CURLE_OK && !response.aborted && !response.tooLarge &&
                  response.status > 0 && response.status < 400;

    // Nothing of an answer cut short is worth keeping.
    if (response.tooLarge)
        std::string().swap(response.body);

    if (response.tooLarge)
        response.error = "answer larger than " +
                         std::to_string(request.maxBody.value_or(ports::kWholeAnswerLimit)) + " bytes";
    else if (transfer.redirectRefused)
        response.error = "redirect refused";
    else if (response.aborted)
        response.error = "aborted";
    else if (loopError != CURLM_OK)
        response.error = curl().multi_strerror(loopError);
    else if (!finished)
        response.error = "transfer did not finish";
    else if (result != CURLE_OK)
        response.error = errorText[0] ? errorText : curl().easy_strerror(result);
    else if (!response.ok)
        response.error = "HTTP status " + std::to_string(response.status);
    return response;
}

}  // namespace tb::platform

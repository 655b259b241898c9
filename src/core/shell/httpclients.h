#pragma once
// The program's named HTTP clients. Each belongs to one purpose; the proxy setting
// applies to all of them, and a worker that needs a client of its own copies the
// settings of the named one.

#include <vector>

namespace tb::ports {
class HttpClient;
}

namespace tb::shell {

struct HttpClients {
    ports::HttpClient* login = nullptr;       // `login_http`: login and connection test
    ports::HttpClient* onlineInfo = nullptr;  // `online_info_http`: what each presence client copies
    ports::HttpClient* catalogue = nullptr;   // `http`: catalogue pages
    ports::HttpClient* reports = nullptr;     // `upview_http`: play reports
    ports::HttpClient* lyrics = nullptr;      // `lrc_http`: lyric files
    ports::HttpClient* downloads = nullptr;   // `download_http`: song downloads
    ports::HttpClient* tallies = nullptr;     // `tally_http`: credit check
    ports::HttpClient* updates = nullptr;     // `update_http`: update check

    // Every named client, in the order above; the ones not handed in are null.
    std::vector<ports::HttpClient*> all() const {
        return {login, onlineInfo, catalogue, reports, lyrics, downloads, tallies, updates};
    }
};

}  // namespace tb::shell

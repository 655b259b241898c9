#pragma once
// The banner's service page: fetched on a worker with a bound on its size and its time,
// rewritten there within the bounds of its layout (BannerPage) and handed to the view as
// text; any failure sends the view back to the local page. Its pictures follow on the same
// worker, from the service's own hosts only (at every hop of a redirect too), bounded in
// number and bytes; nothing else of the page (scripts, style sheets, frames) is fetched.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <stop_token>

class QTimer;

namespace tb::config {
struct Hosts;
}
namespace tb::ports {
class HttpClient;
}

namespace tb::shell {

class Workers;

class Banner : public QObject {
    Q_OBJECT
public:
    // The most bytes of a banner page; a strip 60 pixels high needs far less.
    static constexpr int64_t kPageLimit = 256 * 1024;
    // How long a page may take before the local page stands in for it.
    static constexpr int kDefaultTimeLimitMs = 20000;

    // The most pictures of one page, the most bytes of one picture and of all of them.
    static constexpr int kMaxPictures = 16;
    static constexpr int64_t kPictureLimit = 256 * 1024;
    static constexpr int64_t kPicturesLimit = 1024 * 1024;

    // `makeClient` gives the client of one fetch, with the proxy in force; pictures come
    // only from the hosts of `hosts`' SiteBase and FileBase, read at each fetch.
    Banner(std::function<std::unique_ptr<ports::HttpClient>()> makeClient, Workers& workers,
           const config::Hosts& hosts, QObject* parent = nullptr);
    ~Banner() override;

    // Fetches `url`; a fetch still running is given up. Ends in pageReady or failed.
    void fetch(const QString& url);
    // Milliseconds a fetch may take.
    void setTimeLimit(int ms) { timeLimitMs_ = ms; }

    // The error-title rule: a title holding "40", "找不到" or "无法" is the browser's or
    // the server's error page, not the banner.
    static bool isErrorTitle(const QString& title);
    // The page's text: UTF-8 when its head says so, else GBK.
    static QString decodePage(const std::string& bytes);
    // The pictures of `html` (img src, background) that lie on one of `hosts` (as "host:port"),
    // as absolute addresses against `page`, each once, at most kMaxPictures.
    static QStringList pictureAddresses(const QString& html, const QUrl& page, const QStringList& hosts);
    // `url`'s "host:port", the port filled in from the scheme; empty for anything but http(s).
    static QString hostOf(const QUrl& url);

signals:
    // Fires on the UI thread when the page of `url` has arrived whole and kept within the
    // page bounds: `html` is its rewritten text.
    void pageReady(const QString& html, const QString& url);
    // Fires on the UI thread when the fetch failed, was refused, was too large or took too long.
    void failed();
    // Fires on the UI thread for each picture of the page last made ready that arrived whole:
    // `url` as the page names it once resolved, `bytes` the picture's file.
    void pictureReady(const QString& url, const QByteArray& bytes);

private:
    using Link = UiLink<Banner>;
    void finish(int generation, bool ok, const QString& html, const QString& url);
    void timeUp();

    std::function<std::unique_ptr<ports::HttpClient>()> makeClient_;  // one client per fetch
    Workers& workers_;                                                // runs the fetches
    const config::Hosts& hosts_;                                      // where pictures may come from
    std::shared_ptr<Link> link_;                // how a fetch reaches this object while it lives
    std::shared_ptr<std::stop_source> cancel_;  // gives up the fetch in progress
    QTimer* deadline_ = nullptr;                // the time limit of the fetch in progress
    int timeLimitMs_ = kDefaultTimeLimitMs;     // the time a fetch may take
    int generation_ = 0;                        // the fetch whose answer counts
    bool pagePending_ = false;                  // the page of the fetch in progress has not come yet
};

}  // namespace tb::shell

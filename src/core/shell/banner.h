#pragma once
// The banner's service page: fetched on a worker with a bound on its size and its time,
// handed to the view as text; any failure sends the view back to the local page.

#include "core/shell/uilink.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

class QTimer;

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

    // `makeClient` gives the client of one fetch, with the proxy in force.
    Banner(std::function<std::unique_ptr<ports::HttpClient>()> makeClient, Workers& workers,
           QObject* parent = nullptr);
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

signals:
    // Fires on the UI thread when the page of `url` has arrived whole: `html` is its text.
    void pageReady(const QString& html, const QString& url);
    // Fires on the UI thread when the fetch failed, was refused, was too large or took too long.
    void failed();

private:
    using Link = UiLink<Banner>;
    void finish(int generation, bool ok, const QString& html, const QString& url);

    std::function<std::unique_ptr<ports::HttpClient>()> makeClient_;  // one client per fetch
    Workers& workers_;                                                // runs the fetches
    std::shared_ptr<Link> link_;                // how a fetch reaches this object while it lives
    std::shared_ptr<std::stop_source> cancel_;  // gives up the fetch in progress
    QTimer* deadline_ = nullptr;                // the time limit of the fetch in progress
    int timeLimitMs_ = kDefaultTimeLimitMs;     // the time a fetch may take
    int generation_ = 0;                        // the fetch whose answer counts
};

}  // namespace tb::shell

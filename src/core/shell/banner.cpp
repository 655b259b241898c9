#include "core/shell/banner.h"

#include "base/gbk.h"
#include "core/config/hosts.h"
#include "core/ports/httpclient.h"
#include "core/shell/bannerpage.h"
#include "core/shell/workers.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace tb::shell {

Banner::Banner(std::function<std::unique_ptr<ports::HttpClient>()> makeClient, Workers& workers,
               const config::Hosts& hosts, QObject* parent)
    : QObject(parent),
      makeClient_(std::move(makeClient)),
      workers_(workers),
      hosts_(hosts),
      link_(Link::to(this)),
      deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, &Banner::timeUp);
}

void Banner::timeUp() {
    if (cancel_)
        cancel_->request_stop();
    // A late page is a failed one; late pictures are only left out.
    if (pagePending_)
        finish(generation_, false, {}, {});
}

Banner::~Banner() {
    link_->cut();
    if (cancel_)
        cancel_->request_stop();
}

bool Banner::isErrorTitle(const QString& title) {
    return title.contains(QStringLiteral("40")) || title.contains(QStringLiteral("找不到")) ||
           title.contains(QStringLiteral("无法"));
}

QString Banner::decodePage(const std::string& bytes) {
    // Only the head can name the character set; the service's pages are GBK.
    const QString head = QString::fromLatin1(bytes.data(), qsizetype(std::min<size_t>(bytes.size(), 1024)));
    static const QRegularExpression utf8(QStringLiteral("charset\\s*=\\s*[\"']?utf-?8"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (utf8.match(head).hasMatch())
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return QString::fromStdString(base::fromGbk(bytes));
}

QString Banner::hostOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if ((scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return {};
    return url.host().toLower() + u':' +
           QString::number(url.port(scheme == QStringLiteral("https") ? 443 : 80));
}

QStringList Banner::pictureAddresses(const QString& html, const QUrl& page, const QStringList& hosts) {
    // Pictures only: an img's src and any element's background. A script's or frame's src is
    // never taken.
    static const QRegularExpression tags(QStringLiteral("<\\s*([a-zA-Z][a-zA-Z0-9]*)\\b([^>]*)>"));
    static const QRegularExpression attributes(
        QStringLiteral("(?:^|\\s)(src|background)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto tag = tags.globalMatch(html); tag.hasNext() && out.size() < kMaxPictures;) {
        const auto t = tag.next();
        const bool image = t.captured(1).compare(QStringLiteral("img"), Qt::CaseInsensitive) == 0;
        for (auto a = attributes.globalMatch(t.captured(2)); a.hasNext() && out.size() < kMaxPictures;) {
            const auto m = a.next();
            if (!image && m.captured(1).compare(QStringLiteral("background"), Qt::CaseInsensitive) != 0)
                continue;
            QString value = m.hasCaptured(2)   ? m.captured(2)
                            : m.hasCaptured(3) ? m.captured(3)
                                               : m.captured(4);
            value = value.trimmed().replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            if (value.isEmpty())
                continue;
            const QUrl url = page.resolved(QUrl(value));
            const QString host = hostOf(url);
            if (host.isEmpty() || !hosts.contains(host))
                continue;
            const QString address = url.toString(QUrl::FullyEncoded);
            if (!out.contains(address))
                out << address;
        }
    }
    return out;
}

void Banner::fetch(const QString& url) {
    if (cancel_)
        cancel_->request_stop();
    auto cancel = std::make_shared<std::stop_source>();
    cancel_ = cancel;
    pagePending_ = true;
    const int generation = ++generation_;
    deadline_->start(timeLimitMs_);
    QStringList hosts;
    for (const QString& base : {hosts_.siteBase, hosts_.fileBase}) {
        const QString host = hostOf(QUrl(base));
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    std::shared_ptr<ports::HttpClient> http = makeClient_();
    workers_.start([link = link_, http, cancel, generation, url, hosts](std::stop_token stop) {
        // Either the program's end or a newer fetch or the time limit stops the transfer.
        std::stop_callback forward(stop, [cancel] { cancel->request_stop(); });
        ports::HttpRequest request;
        request.url = url.toStdString();
        request.maxBody = kPageLimit;
        const ports::HttpResponse response = http->send(request, cancel->get_token());
        if (cancel->stop_requested())
            return;
        // Only the page rewritten within its bounds is handed on, or the local page shows.
        const auto page = response.ok && !response.body.empty()
                              ? BannerPage::rewrite(decodePage(response.body))
                              : std::nullopt;
        const bool ok = page.has_value();
        const QString html = ok ? *page : QString();
        link->handOver(
            [generation, ok, html, url](Banner& banner) { banner.finish(generation, ok, html, url); });
        if (!ok)
            return;
        // The pictures, one at a time, within the bytes left of the page's allowance.
        int64_t left = kPicturesLimit;
        for (const QString& picture : pictureAddresses(html, QUrl(url), hosts)) {
            if (cancel->stop_requested() || left <= 0)
                return;
            ports::HttpRequest get;
            get.url = picture.toStdString();
            get.maxBody = std::min(kPictureLimit, left);
            // Every hop of a redirect stays on the service's hosts, as the address itself.
            get.followRedirect = [&hosts](const std::string& to) {
                return hosts.contains(hostOf(QUrl(QString::fromStdString(to))));
            };
            const ports::HttpResponse answer = http->send(get, cancel->get_token());
            if (cancel->stop_requested())
                return;
            // Past what is left of the allowance: the rest would be too.
            if (answer.tooLarge && get.maxBody < kPictureLimit)
                return;
            if (!answer.ok || answer.body.empty())
                continue;
            left -= int64_t(answer.body.size());
            const QByteArray bytes(answer.body.data(), qsizetype(answer.body.size()));
            link->handOver([generation, picture, bytes](Banner& banner) {
                if (generation == banner.generation_)
                    emit banner.pictureReady(picture, bytes);
            });
        }
    });
}

void Banner::finish(int generation, bool ok, const QString& html, const QString& url) {
    if (generation != generation_ || !pagePending_)
        return;  // an answer to a fetch given up since
    pagePending_ = false;
    if (ok) {
        // The pictures get a time limit of their own.
        deadline_->start(timeLimitMs_);
        emit pageReady(html, url);
    } else {
        deadline_->stop();
        cancel_.reset();
        emit failed();
    }
}

}  // namespace tb::shell

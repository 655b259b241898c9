#include "core/shell/banner.h"

#include "base/gbk.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"

#include <QRegularExpression>
#include <QTimer>

namespace tb::shell {

Banner::Banner(std::function<std::unique_ptr<ports::HttpClient>()> makeClient, Workers& workers,
               QObject* parent)
    : QObject(parent),
      makeClient_(std::move(makeClient)),
      workers_(workers),
      link_(Link::to(this)),
      deadline_(new QTimer(this)) {
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] {
        if (cancel_)
            cancel_->request_stop();
        finish(generation_, false, {}, {});
    });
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

void Banner::fetch(const QString& url) {
    if (cancel_)
        cancel_->request_stop();
    auto cancel = std::make_shared<std::stop_source>();
    cancel_ = cancel;
    const int generation = ++generation_;
    deadline_->start(timeLimitMs_);
    std::shared_ptr<ports::HttpClient> http = makeClient_();
    workers_.start([link = link_, http, cancel, generation, url](std::stop_token stop) {
        // Either the program's end or a newer fetch or the time limit stops the transfer.
        std::stop_callback forward(stop, [cancel] { cancel->request_stop(); });
        ports::HttpRequest request;
        request.url = url.toStdString();
        request.maxBody = kPageLimit;
        const ports::HttpResponse response = http->send(request, cancel->get_token());
        if (cancel->stop_requested())
            return;
        const bool ok = response.ok && !response.body.empty();
        const QString html = ok ? decodePage(response.body) : QString();
        link->handOver(
            [generation, ok, html, url](Banner& banner) { banner.finish(generation, ok, html, url); });
    });
}

void Banner::finish(int generation, bool ok, const QString& html, const QString& url) {
    if (generation != generation_ || !cancel_)
        return;  // an answer to a fetch given up since
    cancel_.reset();
    deadline_->stop();
    if (ok)
        emit pageReady(html, url);
    else
        emit failed();
}

}  // namespace tb::shell

/*
 * Reports presence to the service and hands the answer back to the UI. Each exchange builds its
 * URL on the UI thread and creates a fresh client, then sends on a worker. A parsed answer returns
 * through the link as the received signal.
 */
#include "core/config/presence.h"

#include "base/gbk.h"
#include "base/text.h"
#include "core/config/queryvalue.h"
#include "core/config/useraccount.h"
#include "core/ports/httpclient.h"
#include "core/shell/workers.h"

namespace tb::config {

namespace {

constexpr int kPresenceIntervalMs = 60000;
const QString kSeparator = QStringLiteral("|||");

}  // namespace

std::optional<std::pair<QString, QString>> splitPresence(const QByteArray& body) {
    // Trimmed as bytes (no GBK byte below 0x21 belongs to a character), split as text:
    // a "|" may be the second byte of a GBK character.
    const std::string_view trimmed = base::trim(std::string_view(body.constData(), size_t(body.size())));
    const QString text = QString::fromStdString(base::fromGbk(trimmed));
    const qsizetype at = text.indexOf(kSeparator);
    if (at < 0)
        return std::nullopt;
    // For the text "12 online|||hello" the pair is ("12 online", "hello"). A later "|||" stays
    // inside the message.
    return std::make_pair(text.left(at), text.mid(at + kSeparator.size()));
}

Presence::Presence(std::function<std::unique_ptr<ports::HttpClient>()> makeClient, shell::Workers& workers,
                   const UserAccount& account, QObject* parent)
    : QObject(parent),
      makeClient_(std::move(makeClient)),
      workers_(workers),
      account_(account),
      link_(Link::to(this)) {
    timer_.setInterval(kPresenceIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &Presence::exchange);
}

Presence::~Presence() {
    // Cut before the members go, so workers finishing later no longer reach this object.
    link_->cut();
}

std::string Presence::requestUrl() const {
    return serviceBase_.toStdString() + "online_info.php?net_name=" + queryValue(account_.userName) +
           "&net_client=" + queryValue(account_.clientName) + "&hash=" + queryValue(account_.sessionKey);
}

void Presence::exchange() {
    // Held as shared_ptr so the worker lambda can keep the client alive by copy after this call
    // returns.
    std::shared_ptr<ports::HttpClient> client = makeClient_();
    if (!client)
        return;
    // The URL is built now, from the account fields as they stand, and the worker gets its own
    // copy.
    workers_.start([link = link_, client, url = requestUrl()](std::stop_token stop) {
        ports::HttpRequest request;
        request.url = url;
        request.maxBody = ports::kWholeAnswerLimit;
        const ports::HttpResponse response = client->send(request, stop);
        // A stopped worker drops even a good answer, so nothing is reported after a stop request.
        if (!response.ok || stop.stop_requested())
            return;
        const auto parts = splitPresence(QByteArray::fromStdString(response.body));
        if (!parts || stop.stop_requested())
            return;
        link->handOver([parts](Presence& presence) { emit presence.received(parts->first, parts->second); });
    });
}

void Presence::startTimer() {
    // The first exchange goes out at once instead of a full interval later.
    exchange();
    timer_.start();
}

}  // namespace tb::config

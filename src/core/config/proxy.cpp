/*
 * Parses proxy text and pushes one proxy setting to every named client and the player. isValidIp()
 * and desktopProxy() check or read text. ProxySettings keeps the last proxy in `current_` so fresh
 * clients can copy it. applyMode() picks apply() or clear() by the login mode.
 */
#include "core/config/proxy.h"

#include <QStringList>

namespace tb::config {

namespace {

// A run of ASCII digits as a number, nullopt when it is empty, holds anything else or
// goes above `max`. Leading zeros are fine.
std::optional<int> digits(QStringView text, int max) {
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The check after each digit keeps the value at most max before the next multiply, so with
        // max 65535 it never overflows. "0080" goes 0, 0, 8, 80.
        value = value * 10 + (c.unicode() - u'0');
        if (value > max)
            return std::nullopt;
    }
    return value;
}

}  // namespace

bool isValidIp(const QString& text) {
    const QStringList groups = text.split(u'.');
    // "1.2.3" has three groups and fails here. "1..2.3" has four but an empty group, which
    // digits() rejects.
    if (groups.size() != 4)
        return false;
    for (const QString& group : groups)
        if (!digits(group, 255))
            return false;
    return true;
}

std::optional<ports::HttpProxy> desktopProxy(const QString& httpProxy, const QString& upperHttpProxy) {
    QString text = httpProxy.trimmed();
    if (text.isEmpty())
        text = upperHttpProxy.trimmed();
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        text = text.mid(scheme + 3);
    while (text.endsWith(u'/'))
        text.chop(1);
    const qsizetype colon = text.indexOf(u':');
    // No ":" gives -1. A leading ":" as in ":8080" gives 0, an empty host.
    if (colon <= 0)
        return std::nullopt;
    const auto port = digits(QStringView(text).mid(colon + 1), 65535);
    if (!port)
        return std::nullopt;
    return ports::HttpProxy{true, text.left(colon).toStdString(), *port};
}

std::optional<ports::HttpProxy> desktopProxy() {
    return desktopProxy(qEnvironmentVariable("http_proxy"), qEnvironmentVariable("HTTP_PROXY"));
}

ProxySettings::ProxySettings(std::vector<ports::HttpClient*> clients, ports::MediaPlayer* player)
    : clients_(std::move(clients)),
      player_(player) {}

void ProxySettings::apply(const QString& host, int port) {
    // An empty host turns the proxy off while still storing the port.
    current_ = ports::HttpProxy{!host.isEmpty(), host.toStdString(), port};
    for (ports::HttpClient* client : clients_)
        if (client)
            client->setProxy(current_);
    if (player_) {
        player_->setProxySettings(2);
        player_->setProxyName(host);
        player_->setProxyPort(port);
    }
}

void ProxySettings::clear() {
    // With the host empty no proxy is used, whatever port the client keeps.
    current_ = ports::HttpProxy{};
    for (ports::HttpClient* client : clients_)
        if (client)
            client->setProxy(current_);
    if (player_)
        player_->setProxySettings(0);
}

void ProxySettings::applyMode(int mode, const QString& ip, int port,
                              const std::optional<ports::HttpProxy>& desktop) {
    // Any mode other than 1 or 2, not only 0, clears.
    switch (mode) {
    case 1:
        if (desktop)
            apply(QString::fromStdString(desktop->host), desktop->port);
        break;
    case 2: apply(ip, port); break;
    default: clear(); break;
    }
}

}  // namespace tb::config

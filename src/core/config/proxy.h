#pragma once
// The proxy modes of the network settings: 0 none, 1 the desktop's, 2 a typed HTTP proxy.

#include "core/ports/httpclient.h"
#include "core/ports/mediaplayer.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace tb::config {

// `IsValidIp`: four dot-separated groups of digits, each 0 to 255 (leading zeros allowed).
bool isValidIp(const QString& text);

// The desktop's proxy (`http_proxy`, else `HTTP_PROXY`): scheme and trailing "/" dropped,
// host before the first ":", port after it. nullopt when unset, without ":", with an
// empty host or with a port that is not a number from 0 to 65535.
std::optional<ports::HttpProxy> desktopProxy(const QString& httpProxy, const QString& upperHttpProxy);
// desktopProxy() of this process's environment.
std::optional<ports::HttpProxy> desktopProxy();

// `ApplyProxy` and clearing it: every named client and the player.
class ProxySettings {
public:
    // `clients` are the named clients (null entries are skipped). The player may be
    // destroyed before these settings; it is left alone from then on.
    ProxySettings(std::vector<ports::HttpClient*> clients, ports::MediaPlayer* player);

    // Sets host and port on every client and the manual proxy on the player.
    void apply(const QString& host, int port);
    // No proxy on any client nor the player.
    void clear();
    // What the login command does by `mode`: 0 clears; 1 applies `desktop`, and leaves
    // everything as it is when there is none; 2 applies `ip` and `port`, which the
    // caller has checked.
    void applyMode(int mode, const QString& ip, int port, const std::optional<ports::HttpProxy>& desktop);
    // The proxy now set (the one every fresh worker client copies).
    ports::HttpProxy current() const { return current_; }

private:
    std::vector<ports::HttpClient*> clients_;  // the named clients
    QPointer<ports::MediaPlayer> player_;      // null once the player is gone
    ports::HttpProxy current_;                 // what apply() or clear() set last
};

}  // namespace tb::config

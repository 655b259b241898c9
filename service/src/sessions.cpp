/*
 * Keeps login sessions in one key-ordered map guarded by a single mutex. open hands out a fresh
 * random key after dropping that account's earlier session on the same client, touch checks that a
 * key belongs to an account and stamps it seen, and online counts the distinct accounts seen
 * recently. A session leaves the map only when the same account logs in again from the same
 * client.
 */
#include "sessions.h"

#include <random>
#include <set>

namespace tb::service {

namespace {

constexpr int kKeyLength = 40;

std::string randomKey() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device random;  // the kernel's generator: keys must not be guessable
    std::uniform_int_distribution<int> digit(0, 15);
    std::string key;
    key.reserve(kKeyLength);
    for (int i = 0; i < kKeyLength; ++i)
        key.push_back(kHex[digit(random)]);
    return key;
}

}  // namespace

std::string Sessions::open(const std::string& account, const std::string& client, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    std::erase_if(sessions_, [&](const auto& item) {
        return item.second.account == account && item.second.client == client;
    });
    std::string key;
    // Redraws on a collision because emplace would keep the existing entry and the returned key
    // would then open someone else's session.
    do {
        key = randomKey();
    } while (sessions_.count(key));
    sessions_.emplace(key, Session{account, client, now});
    return key;
}

bool Sessions::touch(const std::string& key, const std::string& account, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(key);
    // A real key presented with another account's name fails and leaves the session's seen time
    // alone.
    if (it == sessions_.end() || it->second.account != account)
        return false;
    it->second.seen = now;
    return true;
}

int Sessions::online(Clock::time_point now, Clock::duration window) const {
    std::lock_guard lock(mutex_);
    // The set counts an account once however many clients it uses; two sessions of one account
    // seen within the window give 1.
    std::set<std::string> accounts;
    for (const auto& [key, session] : sessions_) {
        if (now - session.seen <= window)
            accounts.insert(session.account);
    }
    return static_cast<int>(accounts.size());
}

}  // namespace tb::service

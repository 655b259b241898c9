#pragma once
// The signed-in account: written by the login, read by whatever speaks for the user.

#include <QString>

namespace tb::config {

struct UserAccount {
    QString userName;         // `UserName`: filled by a successful login
    QString sessionKey;       // `SessionKey`: the 40-character login answer, sent as `hash`
    QString clientName;       // `ClientName`: the computer's network name, sent as `net_client`
    QString encodedPassword;  // `EncodedPassword`: Base64 of the GBK password, only while a login runs
};

}  // namespace tb::config

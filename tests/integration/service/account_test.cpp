// Login, presence and the connection test over real loopback HTTP, with the demo accounts of
// service/data: names arriving as raw or percent-encoded GBK, passwords as unencoded Base64 of
// their GBK bytes ("+" included), session keys that presence reports must present.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/base64.h"
#include "base/gbk.h"
#include "base/percentencode.h"
#include "service/src/bulletin.h"
#include "service/src/query.h"
#include "service/src/sessions.h"
#include "servicefixture.h"

using namespace tb::service;
using tb::service::test::ServiceTest;

namespace {

class AccountTest : public ServiceTest {
protected:
    // The login answer for `name` (already as it goes into the query) and `password` (UTF-8).
    std::string login(const std::string& name, const std::string& password) const {
        return fetch("login.php?net_name=" + name + "&net_password=" + b64(password) + "&net_client=test-pc");
    }

    // The presence answer (UTF-8) for `name` (UTF-8, sent as raw GBK) and `key`.
    std::string presence(const std::string& name, const std::string& key) const {
        return tb::base::fromGbk(
            fetch("online_info.php?net_name=" + tb::base::toGbk(name) + "&net_client=test-pc&hash=" + key));
    }

    static std::string b64(const std::string& utf8) { return tb::base::base64Encode(tb::base::toGbk(utf8)); }
};

TEST_F(AccountTest, LoginAnswersAKeyForTheRightPasswordOnly) {
    ASSERT_NE(b64("music~123").find('+'), std::string::npos);  // the case "+" must survive
    const struct {
        std::string name;      // as it goes into the query
        std::string password;  // UTF-8
        std::string answer;    // "key" for a 40-character key
    } cases[] = {
        {"demo", "demo123", "key"},
        {tb::base::toGbk("小明"), "xiaoming", "key"},              // raw GBK name
        {tb::base::percentEncodeText("小明"), "xiaoming", "key"},  // percent-encoded GBK name
        {tb::base::toGbk("歌迷"), "music~123", "key"},             // Base64 holding "+"
        {"demo", "xiaoming", "auth_wrong"},
        {"demo", "demo1234", "auth_wrong"},
        {"DEMO", "demo123", "auth_wrong"},
        {"nobody", "demo123", "auth_wrong"},
    };
    std::set<std::string> keys;
    for (const auto& k : cases) {
        SCOPED_TRACE(tb::base::fromGbk(k.name) + " / " + k.password);
        const std::string answer = login(k.name, k.password);
        if (k.answer == "key") {
            EXPECT_TRUE(std::regex_match(answer, std::regex("[0-9a-f]{40}"))) << answer;
            EXPECT_TRUE(keys.insert(answer).second) << "a key came twice";
        } else {
            EXPECT_EQ(answer, k.answer);
        }
    }
    EXPECT_EQ(fetch("login.php?net_name=demo&net_password=not*base64&net_client=pc"), "auth_wrong");
    EXPECT_EQ(fetch("login.php?net_name=demo&net_client=pc"), "error");
    EXPECT_EQ(fetch("login.php?net_password=" + b64("demo123") + "&net_client=pc"), "error");
}

TEST_F(AccountTest, PresenceNeedsTheKeyOfThatAccount) {
    const std::string key = login("demo", "demo123");
    const std::string other = login(tb::base::toGbk("小明"), "xiaoming");
    ASSERT_EQ(key.size(), 40u);
    ASSERT_EQ(other.size(), 40u);

    const std::string answer = presence("demo", key);
    const auto bar = answer.find("|||");
    ASSERT_NE(bar, std::string::npos) << answer;
    const std::string statistics = answer.substr(0, bar);
    EXPECT_TRUE(std::regex_search(statistics, std::regex("^在线:[1-9][0-9]* 星钻:30 等级:1$"))) << statistics;
    EXPECT_TRUE(std::regex_search(answer.substr(bar + 3), std::regex(R"(^\[\d\d:\d\d\] .)"))) << answer;

    for (const std::string& wrong : {std::string(40, '0'), other, std::string()}) {
        EXPECT_EQ(presence("demo", wrong).find("|||"), std::string::npos) << wrong;
    }
    EXPECT_EQ(presence("nobody", key).find("|||"), std::string::npos);
}

TEST_F(AccountTest, CreditCheckSpendsTheAccountsStarDiamonds) {
    const std::string name = tb::base::toGbk("小明");
    const std::string key = login(name, "xiaoming");
    ASSERT_EQ(key.size(), 40u);
    const auto check = [&](const std::string& who, const std::string& hash) {
        return tb::base::fromGbk(fetch("check_tallies.php?net_name=" + who + "&n=1&hash=" + hash));
    };
    const auto credit = [&] {
        const std::string statistics = presence("小明", key);
        std::smatch m;
        return std::regex_search(statistics, m, std::regex("星钻:([0-9]+)")) ? std::stoi(m[1]) : -1;
    };
    EXPECT_EQ(credit(), 120);
    EXPECT_EQ(check(name, key), "enough");
    EXPECT_EQ(credit(), 119);
    // A name percent-encoded reads the same.
    EXPECT_EQ(check(tb::base::percentEncodeText("小明"), key), "enough");
    EXPECT_EQ(credit(), 118);

    // Another account's key, no key, an unknown name: the session is not this account's.
    const std::string expired = "您的登陆已过期，请重新登陆后再下载。";
    EXPECT_EQ(check(name, std::string(40, '0')), expired);
    EXPECT_EQ(check(name, ""), expired);
    EXPECT_EQ(check("nobody", key), expired);
    EXPECT_EQ(credit(), 118);

    // An account without 星钻 is refused with how many it has.
    const std::string fan = tb::base::toGbk("歌迷");
    EXPECT_EQ(check(fan, login(fan, "music~123")),
              "对不起，您的星钻不足（剩余0颗），直接下载一首歌曲需要1颗星钻。");
}

TEST_F(AccountTest, ConnectionTestAnswersWithTheServerTime) {
    const std::string answer = tb::base::fromGbk(fetch("test_net.php"));
    EXPECT_TRUE(
        std::regex_match(answer, std::regex(R"(连接测试成功：服务器时间 \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << answer;
}

TEST(Sessions, OnlineCountsEachRecentAccountOnce) {
    using namespace std::chrono_literals;
    Sessions sessions;
    const auto t0 = Sessions::Clock::time_point{} + 1h;
    const std::string first = sessions.open("demo", "pc1", t0);
    const std::string again = sessions.open("demo", "pc1", t0);  // ends the first
    sessions.open("demo", "pc2", t0);
    sessions.open("小明", "pc1", t0 - 10min);
    EXPECT_FALSE(sessions.touch(first, "demo", t0));
    EXPECT_TRUE(sessions.touch(again, "demo", t0));
    EXPECT_FALSE(sessions.touch(again, "小明", t0));
    EXPECT_EQ(sessions.online(t0, 3min), 1);
    EXPECT_EQ(sessions.online(t0, 15min), 2);
}

TEST(Bulletin, TheMessageLineChangesEveryMinute) {
    const std::time_t t = 1'146'441'600;  // a whole minute
    EXPECT_EQ(bulletinLine(t), bulletinLine(t + 59));
    std::set<std::string> messages;
    for (int minute = 0; minute < 4; ++minute) {
        const std::string line = bulletinLine(t + 60 * minute);
        EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\[\d\d:\d\d\] .)"))) << line;
        messages.insert(line.substr(8));
    }
    EXPECT_EQ(messages.size(), 4u);
}

}  // namespace

namespace tb::service {
namespace {

// The request log keeps passwords and session keys out, whatever else the query holds.
TEST(RequestLog, PasswordsAndSessionKeysAreNotLogged) {
    const struct {
        const char* target;
        const char* logged;
    } cases[] = {
        {"/tonebrook3.0/login.php?net_name=demo&net_password=ZGVtbzEyMw==&net_client=pc",
         "/tonebrook3.0/login.php?net_name=demo&net_password=***&net_client=pc"},
        {"/tonebrook3.0/online_info.php?net_name=demo&hash=0123456789abcdef",
         "/tonebrook3.0/online_info.php?net_name=demo&hash=***"},
        {"/x.php?net%5Fpassword=secret&hash=&a=1", "/x.php?net%5Fpassword=***&hash=***&a=1"},
        {"/x.php?net_password", "/x.php?net_password"},
        {"/files/song.mp3", "/files/song.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Query::logged(c.target), c.logged) << c.target;
}

}  // namespace
}  // namespace tb::service

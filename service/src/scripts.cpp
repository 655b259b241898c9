#include "scripts.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "base/base64.h"
#include "base/gbk.h"
#include "bulletin.h"
#include "sessions.h"
#include "viewcounter.h"
#include "xmlwriter.h"

namespace tb::service {

namespace {

// Page size when the request names none; the client's smallest choice.
constexpr int kDefaultPageSize = 30;
constexpr int kMaxPageSize = 200;
// A session counts as online this long after its login or its latest presence report; the
// client reports once a minute.
constexpr auto kOnlineWindow = std::chrono::minutes(3);

// What every script shares: the catalogue, the plays counted and the sessions opened since start.
struct Context {
    explicit Context(const Catalogue& c)
        : catalogue(c) {}

    const Catalogue& catalogue;  // outlives the server
    ViewCounter views;           // plays reported through up_view.php
    Sessions sessions;           // logins through login.php

    // Popularity as shown: the catalogue's figure and the plays counted since.
    long view(const std::string& id, long base) const { return base + views.count(id); }

    // 星钻 the account has left: its catalogue figure less what downloads spent since start.
    long credit(const Account& account) const {
        std::lock_guard lock(creditMutex);
        const auto it = spent.find(account.name);
        return account.credit - (it == spent.end() ? 0 : it->second);
    }

    // Spends `cost` 星钻 of the account when it has them; false (nothing spent) when not.
    bool spend(const Account& account, long cost) {
        std::lock_guard lock(creditMutex);
        long& used = spent[account.name];
        if (account.credit - used < cost)
            return false;
        used += cost;
        return true;
    }

private:
    mutable std::mutex creditMutex;     // guards spent
    std::map<std::string, long> spent;  // 星钻 spent by direct downloads, by account name
};

using Songs = std::vector<const Song*>;

// Which page a request asks for and how long its pages are.
struct Paging {
    int page = 1;                 // 1-based
    int size = kDefaultPageSize;  // items a page, 1 to kMaxPageSize
};

// A decimal number with an optional "-"; nullopt when there is none. Long runs of digits
// saturate, so an absurd page number is simply past the end.
std::optional<long> number(std::string_view s) {
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = std::min(v * 10 + (c - '0'), 1'000'000'000L);
    }
    return negative ? -v : v;
}

Paging pagingOf(const Query& q) {
    Paging p;
    if (auto page = number(q.valueOr("p", "")))
        p.page = static_cast<int>(std::max(*page, 1L));
    if (auto size = number(q.valueOr("n", "")))
        p.size = static_cast<int>(std::clamp<long>(*size, 1, kMaxPageSize));
    return p;
}

std::string trimmed(std::string text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    return std::string(first, text.end());
}

// A query value as UTF-8 without surrounding blanks; values arrive as GBK bytes.
std::string textValue(const ScriptRequest& r, std::string_view name) {
    return trimmed(base::fromGbk(r.query.valueOr(name, "")));
}

std::string asciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// One page of `items` under a page element carrying total, page and pages, in that order:
// "nill" when there are no items at all, "eof" when the page lies past the last one.
template <class T>
std::string pageAnswer(const std::vector<const T*>& items, const Paging& paging, const std::string& root,
                       const std::function<void(XmlWriter&, const T&)>& writeItem) {
    if (items.empty())
        return "nill";
    const size_t pages = (items.size() + paging.size - 1) / paging.size;
    if (static_cast<size_t>(paging.page) > pages)
        return "eof";
    XmlWriter xml(root);
    xml.open("Page", {{"total", std::to_string(items.size())},
                      {"page", std::to_string(paging.page)},
                      {"pages", std::to_string(pages)}});
    const size_t first = static_cast<size_t>(paging.page - 1) * paging.size;
    const size_t last = std::min(items.size(), first + paging.size);
    for (size_t i = first; i < last; ++i)
        writeItem(xml, *items[i]);
    return xml.finish();
}

std::string songPage(const Context& ctx, const Songs& songs, const Paging& paging) {
    return pageAnswer<Song>(songs, paging, "Songs", [&ctx](XmlWriter& xml, const Song& s) {
        xml.open("Song");
        xml.field("ID", s.id);
        xml.field("Title", s.title);
        xml.field("Author", s.singer);
        xml.field("Zhuanji", s.album);
        xml.field("View", std::to_string(ctx.view(s.id, s.view)));
        xml.field("Shijian", s.date);
        xml.field("Url", s.url);
        xml.close();
    });
}

Songs songsWhere(const Context& ctx, const std::function<bool(const Song&)>& keep) {
    Songs out;
    for (const Song& s : ctx.catalogue.songs()) {
        if (keep(s))
            out.push_back(&s);
    }
    return out;
}

// Orders in place; ties keep catalogue order.
void newestFirst(Songs& songs) {
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song* a, const Song* b) { return a->date > b->date; });
}

void mostPlayedFirst(const Context& ctx, Songs& songs) {
    std::stable_sort(songs.begin(), songs.end(), [&ctx](const Song* a, const Song* b) {
        return ctx.view(a->id, a->view) > ctx.view(b->id, b->view);
    });
}

// A liveness check for scripts and people: always "pong".
std::string ping(Context&, const ScriptRequest&) {
    return "pong";
}

// get_q.php?q=…&q_by=0|1|2&p=…&n=…: songs whose title (0), singer (1) or album (2) holds the
// keyword, Latin letters in either case; most played first.
std::string searchByKeyword(Context& ctx, const ScriptRequest& r) {
    const std::string keyword = asciiLower(textValue(r, "q"));
    if (keyword.empty())
        return "nill";
    const std::string by = r.query.valueOr("q_by", "0");
    Songs songs = songsWhere(ctx, [&](const Song& s) {
        const std::string& field = by == "1" ? s.singer : by == "2" ? s.album : s.title;
        return asciiLower(field).find(keyword) != std::string::npos;
    });
    mostPlayedFirst(ctx, songs);
    return songPage(ctx, songs, pagingOf(r.query));
}

// get_zazhi.php?ids=…: the songs of a magazine, in the order of its id list, on one page.
std::string magazineSongs(Context& ctx, const ScriptRequest& r) {
    Songs songs;
    const std::string list = r.query.valueOr("ids", "");
    std::string_view ids = list;
    while (!ids.empty()) {
        const auto comma = ids.find(',');
        const std::string id = trimmed(std::string(ids.substr(0, comma)));
        ids = comma == std::string_view::npos ? std::string_view{} : ids.substr(comma + 1);
        const Song* s = ctx.catalogue.songById(id);
        if (s && std::find(songs.begin(), songs.end(), s) == songs.end())
            songs.push_back(s);
    }
    Paging one;
    one.size = std::max<int>(1, static_cast<int>(songs.size()));
    return songPage(ctx, songs, one);
}

// get_zhijie.php?q=…&q_by=0|1&p=…&n=…: every song of one singer (0, newest first) or of one
// album (1, in catalogue order), the name matched exactly.
std::string songsOfSingerOrAlbum(Context& ctx, const ScriptRequest& r) {
    const std::string name = textValue(r, "q");
    const bool album = r.query.valueOr("q_by", "0") == "1";
    Songs songs = songsWhere(ctx, [&](const Song& s) { return (album ? s.album : s.singer) == name; });
    if (!album)
        newestFirst(songs);
    return songPage(ctx, songs, pagingOf(r.query));
}

// get_fenlei.php?fenlei=…&p=…&n=…: the songs of one category, most played first.
std::string songsOfCategory(Context& ctx, const ScriptRequest& r) {
    const std::string category = textValue(r, "fenlei");
    Songs songs = songsWhere(ctx, [&](const Song& s) { return s.category == category; });
    mostPlayedFirst(ctx, songs);
    return songPage(ctx, songs, pagingOf(r.query));
}

// get_xinge.php?p=…&n=…: every song, newest first.
std::string newSongs(Context& ctx, const ScriptRequest& r) {
    Songs songs = songsWhere(ctx, [](const Song&) { return true; });
    newestFirst(songs);
    return songPage(ctx, songs, pagingOf(r.query));
}

// get_tuijian.php?p=…&n=…: the recommended songs, newest first.
std::string recommendedSongs(Context& ctx, const ScriptRequest& r) {
    Songs songs = songsWhere(ctx, [](const Song& s) { return s.recommended; });
    newestFirst(songs);
    return songPage(ctx, songs, pagingOf(r.query));
}

// get_paihang.php?p=…&n=…: every song, most played first, plays since start included.
std::string chart(Context& ctx, const ScriptRequest& r) {
    Songs songs = songsWhere(ctx, [](const Song&) { return true; });
    mostPlayedFirst(ctx, songs);
    return songPage(ctx, songs, pagingOf(r.query));
}

// get_diantai.php?p=…&n=…: the radio stations in catalogue order; a station's Url is the
// complete address of its stream.
std::string stations(Context& ctx, const ScriptRequest& r) {
    std::vector<const Station*> list;
    for (const Station& s : ctx.catalogue.stations())
        list.push_back(&s);
    return pageAnswer<Station>(list, pagingOf(r.query), "Stations", [&](XmlWriter& xml, const Station& s) {
        xml.open("Station");
        xml.field("ID", s.id);
        xml.field("Title", s.title);
        xml.field("Intro", s.intro);
        xml.field("View", std::to_string(ctx.view(s.id, s.view)));
        xml.field("Url", r.fileBase + s.stream);
        xml.close();
    });
}

// get_zazhi_list.php?p=…&n=…: the magazines, newest first.
std::string magazines(Context& ctx, const ScriptRequest& r) {
    std::vector<const Magazine*> list;
    for (const Magazine& m : ctx.catalogue.magazines())
        list.push_back(&m);
    std::stable_sort(list.begin(), list.end(),
                     [](const Magazine* a, const Magazine* b) { return a->date > b->date; });
    return pageAnswer<Magazine>(list, pagingOf(r.query), "Magazines",
                                [&ctx](XmlWriter& xml, const Magazine& m) {
                                    xml.open("Magazine");
                                    xml.field("Id", m.id);
                                    xml.field("Title", m.title);
                                    xml.field("Qihao", m.issue);
                                    xml.field("Author", m.editor);
                                    xml.field("View", std::to_string(ctx.view(m.id, m.view)));
                                    xml.field("Shijian", m.date);
                                    xml.field("Ids", Catalogue::joinIds(m.songs));
                                    xml.close();
                                });
}

// A singer guide: one group a kind (male, female, groups, unclassified), each holding the
// chosen singers in catalogue order. Always a document, even an empty one, since the client
// reads a guide answer as XML only and empties its lists for it.
std::string singerGuide(const Context& ctx, const std::function<bool(const Singer&)>& keep) {
    XmlWriter xml("Singers");
    for (SingerKind kind :
         {SingerKind::Male, SingerKind::Female, SingerKind::Group, SingerKind::Unclassified}) {
        const std::string sex = Catalogue::sexText(kind);
        xml.open("Group", {{"sex", sex}});
        for (const Singer& s : ctx.catalogue.singers()) {
            if (s.kind != kind || !keep(s))
                continue;
            xml.open("Item");
            xml.field("Sex", sex);
            xml.field("Singer", s.name);
            xml.close();
        }
        xml.close();
    }
    return xml.finish();
}

// getgeshou_zimu.php?zimu=A: the singers whose name begins with that letter in pinyin.
std::string singersByLetter(Context& ctx, const ScriptRequest& r) {
    const std::string letter = asciiLower(textValue(r, "zimu"));
    return singerGuide(ctx, [&](const Singer& s) {
        return letter.size() == 1 && asciiLower(std::string(1, s.letter)) == letter;
    });
}

// getgeshou_diqu.php?diqu=大陆地区: the singers of one region (the caption arrives as raw GBK).
std::string singersByRegion(Context& ctx, const ScriptRequest& r) {
    const std::string region = textValue(r, "diqu");
    return singerGuide(ctx, [&](const Singer& s) { return s.region == region; });
}

// up_view.php?id=…&fenlei=0|1|2: one play of a song (0), a station (1) or a magazine (2).
// Ids of another kind are not counted; the client ignores the answer either way.
std::string countView(Context& ctx, const ScriptRequest& r) {
    const std::string id = r.query.valueOr("id", "");
    const std::string kind = r.query.valueOr("fenlei", "0");
    bool known = false;
    if (kind == "0") {
        known = ctx.catalogue.songById(id) != nullptr;
    } else if (kind == "1") {
        for (const Station& s : ctx.catalogue.stations())
            known = known || s.id == id;
    } else if (kind == "2") {
        for (const Magazine& m : ctx.catalogue.magazines())
            known = known || m.id == id;
    }
    if (known)
        ctx.views.add(id);
    return "ok";
}

// Equal byte strings, compared in a time that depends on the length of `typed` alone.
bool samePassword(std::string_view typed, std::string_view stored) {
    unsigned diff = typed.size() != stored.size() ? 1u : 0u;
    for (size_t i = 0; i < typed.size(); ++i) {
        const char other = stored.empty() ? '\0' : stored[i % stored.size()];
        diff |= static_cast<unsigned char>(typed[i] ^ other);
    }
    return diff == 0;
}

// Local time as "yyyy-mm-dd hh:mm:ss".
std::string localTimeText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// login.php?net_name=…&net_password=…&net_client=…: the password is Base64 of its GBK bytes and
// arrives unencoded ("+" is a "+"). A right name and password answer a new session key of 40
// characters, anything else wrong "auth_wrong", a missing name or password "error".
std::string login(Context& ctx, const ScriptRequest& r) {
    const std::string name = textValue(r, "net_name");
    const std::string encoded = r.query.valueOr("net_password", "");
    if (name.empty() || encoded.empty())
        return "error";
    const Account* account = ctx.catalogue.accountNamed(name);
    // An unknown name is compared too, so the answer's timing tells no names apart.
    const std::string stored = base::toGbk(account ? account->password : std::string("\x01unknown account"));
    const auto typed = base::base64Decode(encoded);
    const bool right = typed && samePassword(*typed, stored) && account;
    if (!right)
        return "auth_wrong";
    return ctx.sessions.open(account->name, textValue(r, "net_client"), Sessions::Clock::now());
}

// online_info.php?net_name=…&net_client=…&hash=…: for a session of that account
// "<statistics>|||<message line>", the statistics short enough for the status bar's narrow pane
// and the message line a new one every minute; "expired" for any other name or key.
std::string onlineInfo(Context& ctx, const ScriptRequest& r) {
    const std::string name = textValue(r, "net_name");
    const auto now = Sessions::Clock::now();
    const Account* account = ctx.catalogue.accountNamed(name);
    if (!account || !ctx.sessions.touch(r.query.valueOr("hash", ""), account->name, now))
        return "expired";
    const std::string statistics = "在线:" + std::to_string(ctx.sessions.online(now, kOnlineWindow)) +
                                   " 星钻:" + std::to_string(ctx.credit(*account)) +
                                   " 等级:" + std::to_string(account->level);
    return base::toGbk(statistics + "|||" + bulletinLine(std::time(nullptr)));
}

// check_tallies.php?net_name=…&n=…&hash=…: may this session's account download n songs
// (1 when missing)? "enough" spends n 星钻 and lets the client add the task; any other answer
// is a sentence the client shows as it is: too few 星钻, or a session that is not this account's.
std::string checkTallies(Context& ctx, const ScriptRequest& r) {
    const std::string name = textValue(r, "net_name");
    const Account* account = ctx.catalogue.accountNamed(name);
    if (!account || !ctx.sessions.touch(r.query.valueOr("hash", ""), account->name, Sessions::Clock::now()))
        return base::toGbk("您的登陆已过期，请重新登陆后再下载。");
    const long count = std::max(1L, number(r.query.valueOr("n", "")).value_or(1));
    if (!ctx.spend(*account, count))
        return base::toGbk("对不起，您的星钻不足（剩余" + std::to_string(ctx.credit(*account)) +
                           "颗），直接下载一首歌曲需要1颗星钻。");
    return "enough";
}

// test_net.php: proof that the service is reachable (through the proxy being tested); the
// client shows the answer as it comes.
std::string testNet(Context&, const ScriptRequest&) {
    return base::toGbk("连接测试成功：服务器时间 " + localTimeText(std::time(nullptr)));
}

// get_need.php: the banner page after login, a strip 60 pixels high: the newest songs and
// a link to the site. Plain HTML without scripts or pictures, in GBK.
std::string bannerPage(Context& ctx, const ScriptRequest& r) {
    Songs songs = songsWhere(ctx, [](const Song&) { return true; });
    newestFirst(songs);
    std::string newest;
    for (size_t i = 0; i < songs.size() && i < 3; ++i)
        newest += (i ? "　" : "") + XmlWriter::escaped("《" + songs[i]->title + "》" + songs[i]->singer);
    return base::toGbk(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">"
        "<title>Lyrafon 今日新歌</title></head>\r\n"
        "<body bgcolor=\"#24324a\"><table width=\"100%\" height=\"60\" cellpadding=\"6\"><tr>"
        "<td><font color=\"#ffd479\" size=\"4\"><b>今日新歌</b></font><br><font color=\"#e8eef8\">" +
        newest + "</font></td><td align=\"right\"><a href=\"" + XmlWriter::escaped(r.siteBase) +
        "\"><font color=\"#9cc3ff\">访问Lyrafon网站</font></a></td></tr></table></body></html>\r\n");
}

}  // namespace

void addScripts(Server& server, const Catalogue& catalogue) {
    auto ctx = std::make_shared<Context>(catalogue);
    auto add = [&](const char* name, std::string (*script)(Context&, const ScriptRequest&)) {
        server.addScript(name, [ctx, script](const ScriptRequest& r) { return script(*ctx, r); });
    };
    add("ping", ping);
    add("get_q.php", searchByKeyword);
    add("get_zazhi.php", magazineSongs);
    add("get_zhijie.php", songsOfSingerOrAlbum);
    add("get_fenlei.php", songsOfCategory);
    add("get_xinge.php", newSongs);
    add("get_tuijian.php", recommendedSongs);
    add("get_paihang.php", chart);
    add("get_diantai.php", stations);
    add("get_zazhi_list.php", magazines);
    add("getgeshou_zimu.php", singersByLetter);
    add("getgeshou_diqu.php", singersByRegion);
    add("up_view.php", countView);
    add("login.php", login);
    add("online_info.php", onlineInfo);
    add("test_net.php", testNet);
    add("check_tallies.php", checkTallies);
    add("get_need.php", bannerPage);
}

}  // namespace tb::service

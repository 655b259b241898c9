/*
 * Builds the site's pages as UTF-8 markup, escaping catalogue and request text, then page() wraps
 * each body and converts the whole page to GBK once. namedPage takes names and values as the GBK
 * bytes the client sent, turns them into UTF-8 for escaping, and page() turns them back.
 * updateAnswer is plain text rather than HTML: a file or a built-in line, with every "{SiteBase}"
 * replaced by the caller's site base.
 */
#include "sitepages.h"

#include "base/files.h"
#include "base/gbk.h"
#include "base/percentencode.h"
#include "lrc.h"

#ifndef TONEBROOK_VERSION
// The version used by the built-in update answer when the build defines none.
#define TONEBROOK_VERSION "0.0.0"
#endif

namespace tb::service {

namespace {

// Replaces the characters that could end element text or a double-quoted attribute.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// An href for an address whose path may hold Chinese: GBK, percent-encoded.
std::string href(std::string_view utf8) {
    // Escaping after percent-encoding keeps the address intact inside a double-quoted href
    // attribute.
    return escaped(base::percentEncodeText(utf8));
}

// Wraps UTF-8 body markup into a whole GBK page.
std::string page(std::string_view title, std::string_view body) {
    // The title is escaped here, but the body goes in unchanged, so every caller must have escaped
    // its own text already.
    std::string html = "<!DOCTYPE html>\r\n<html><head><meta charset=\"GBK\"><title>" + escaped(title) +
                       "</title></head>\r\n<body>\r\n<h1>" + escaped(title) + "</h1>\r\n" +
                       std::string(body) + "</body></html>\r\n";
    return base::toGbk(html);
}

}  // namespace

std::string indexPage(const Catalogue& catalogue, const std::string& siteBase) {
    const std::string files = siteBase + "files/";
    // siteBase comes from the request's Host header, so it is escaped like any other outside text.
    std::string body = "<p>Lyrafon 演示服务：页面在 " + escaped(siteBase) + "，脚本在 " + escaped(siteBase) +
                       "tonebrook3.0/，文件在 " + escaped(files) + "。</p>\r\n";
    body +=
        "<h2>歌曲</h2>\r\n<table border=\"1\">\r\n"
        "<tr><th>ID</th><th>歌曲名称</th><th>歌手名称</th><th>专辑名称</th><th>分类</th>"
        "<th>人气指数</th><th>发布时间</th><th>文件</th><th>歌词</th></tr>\r\n";
    for (const Song& s : catalogue.songs()) {
        body += "<tr><td>" + s.id + "</td><td>" + escaped(s.title) + "</td><td>" + escaped(s.singer) +
                "</td><td>" + escaped(s.album) + "</td><td>" + escaped(s.category) + "</td><td>" +
                std::to_string(s.view) + "</td><td>" + escaped(s.date) + "</td><td><a href=\"" +
                href(files + s.url) + "\">" + escaped(s.url) + "</a></td><td>";
        // The lyrics link appears only for songs with lyrics, matching the file route, which
        // answers 404 for the others.
        if (s.melody.hasLyrics())
            body += "<a href=\"" + href(files + lrcPath(s.id)) + "\">" + lrcPath(s.id) + "</a>";
        body += "</td></tr>\r\n";
    }
    body += "</table>\r\n<h2>音乐电台</h2>\r\n<ul>\r\n";
    for (const Station& s : catalogue.stations()) {
        body += "<li><a href=\"" + href(files + s.stream) + "\">" + escaped(s.title) + "</a> " +
                escaped(s.intro) + "</li>\r\n";
    }
    body += "</ul>\r\n<h2>音乐杂志</h2>\r\n<ul>\r\n";
    for (const Magazine& m : catalogue.magazines()) {
        body += "<li>" + escaped(m.title) + " " + escaped(m.issue) + "（" + escaped(m.editor) + "）：" +
                escaped(m.summary) + "</li>\r\n";
    }
    body +=
        "</ul>\r\n<h2>页面</h2>\r\n<ul>\r\n<li><a href=\"download.php\">download.php</a></li>\r\n"
        "<li><a href=\"update.htm\">update.htm</a></li>\r\n</ul>\r\n";
    return page("Lyrafon 演示服务", body);
}

std::string downloadPage(const std::string& siteBase) {
    return page("下载 Lyrafon",
                "<p>这是演示服务的下载页面。演示服务不提供安装程序；请从源代码构建 Lyrafon。</p>\r\n"
                "<p><a href=\"" +
                    escaped(siteBase) + "\">返回首页</a></p>\r\n");
}

std::string updateAnswer(const Catalogue& catalogue, const std::string& siteBase,
                         const std::filesystem::path& published) {
    // A published folder replaces the data folder's file; if the published file is missing, the
    // built-in line answers, not the data folder's file.
    auto text = base::readFile(published.empty() ? catalogue.dataDir() / "site" / "update.htm"
                                                 : published / "update.htm");
    std::string answer = text ? *text : std::string(TONEBROOK_VERSION "|{SiteBase}files/setup.exe\r\n");
    static constexpr std::string_view mark = "{SiteBase}";
    // The next search starts past the inserted text, so a site base that itself holds the mark
    // cannot make the loop run forever.
    for (auto pos = answer.find(mark); pos != std::string::npos;
         pos = answer.find(mark, pos + siteBase.size())) {
        answer.replace(pos, mark.size(), siteBase);
    }
    return base::toGbk(answer);
}

std::string namedPage(std::string_view pageName, const Query& query) {
    // The page name holds the client's GBK bytes and is turned into UTF-8 before escaping, since
    // page() encodes to GBK again.
    std::string body = "<p>这是演示服务的页面 " + escaped(base::fromGbk(pageName)) + "。</p>\r\n";
    if (!query.items().empty()) {
        body += "<table border=\"1\">\r\n<tr><th>参数</th><th>值</th></tr>\r\n";
        for (const auto& [name, value] : query.items()) {
            body += "<tr><td>" + escaped(base::fromGbk(name)) + "</td><td>" + escaped(base::fromGbk(value)) +
                    "</td></tr>\r\n";
        }
        body += "</table>\r\n";
    }
    return page(base::fromGbk(pageName), body);
}

}  // namespace tb::service

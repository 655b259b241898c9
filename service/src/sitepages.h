#pragma once
// The public web site under SiteBase. The demo has no real site: the index lists the catalogue
// with links to its files, and every other page says which page it is and what it was asked.
// Every page is GBK.

#include <filesystem>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "query.h"

namespace tb::service {

// The front page: the catalogue's songs, stations and magazines with links to their files.
std::string indexPage(const Catalogue& catalogue, const std::string& siteBase);

// The download page the client opens when the player or an update is missing.
std::string downloadPage(const std::string& siteBase);

// The one-line version answer: the data folder's site/update.htm with "{SiteBase}" filled in,
// or the running version and a setup address when that file is missing. With a published
// update folder, its update.htm answers instead.
std::string updateAnswer(const Catalogue& catalogue, const std::string& siteBase,
                         const std::filesystem::path& published = {});

// Any other page: its name and the query values it was given (values are GBK bytes).
std::string namedPage(std::string_view page, const Query& query);

}  // namespace tb::service

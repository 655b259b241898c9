#pragma once
// The demo catalogue: songs, singers, radio stations, magazines and the accounts that may
// log in, loaded once from the UTF-8 data folder and read-only afterwards, so any thread may
// read it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace tb::service {

class Catalogue {
public:
    // Reads songs.tsv, singers.tsv, radio.tsv, magazines.tsv, accounts.tsv and the melodies
    // they name.
    // nullopt with a message naming the file and line when anything is wrong or dangling.
    static std::optional<Catalogue> load(const std::filesystem::path& dataDir, std::string* error);

    // The folder the catalogue was read from (it also holds the site's page templates).
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // The rows, in file order.
    const std::vector<Song>& songs() const { return songs_; }
    const std::vector<Singer>& singers() const { return singers_; }
    const std::vector<Station>& stations() const { return stations_; }
    const std::vector<Magazine>& magazines() const { return magazines_; }
    const std::vector<Account>& accounts() const { return accounts_; }

    // Lookups; nullptr when there is none.
    const Song* songById(std::string_view id) const;
    const Song* songByUrl(std::string_view url) const;
    const Station* stationByStream(std::string_view stream) const;
    const Singer* singerNamed(std::string_view name) const;
    const Account* accountNamed(std::string_view name) const;

    // The sixteen song category captions, and the six region captions, in guide order.
    static const std::vector<std::string>& categories();
    static const std::vector<std::string>& regions();

    // The guide's word for a kind: "男歌手", "女歌手", "乐队组合", "未分类".
    static std::string sexText(SingerKind kind);

    // Ids joined by "," (a magazine's Ids).
    static std::string joinIds(const std::vector<std::string>& ids);

private:
    std::filesystem::path dataDir_;    // where the files were read
    std::vector<Song> songs_;          // in file order
    std::vector<Singer> singers_;      // in file order
    std::vector<Station> stations_;    // in file order
    std::vector<Magazine> magazines_;  // in file order
    std::vector<Account> accounts_;    // in file order
};

}  // namespace tb::service

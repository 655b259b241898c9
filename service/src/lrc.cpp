/*
 * Builds a song's LRC lyric file from its melody's cues and gives the path where that file is
 * served.
 */
#include "lrc.h"

#include <cstdio>
#include <map>
#include <vector>

namespace tb::service {

std::string lrcPath(const std::string& songId) {
    // Ids are grouped a thousand to a folder, so "0012345" gives "lrc/12/0012345.lrc". std::stol
    // throws on an id that does not start with a number.
    return "lrc/" + std::to_string(std::stol(songId) / 1000) + "/" + songId + ".lrc";
}

std::string lrcTimeTag(int ms) {
    char tag[32];
    // For 62340 ms, the minutes are 1, the seconds are 62 % 60 = 2 and the hundredths are 6234 %
    // 100 = 34.
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
    return tag;
}

std::string makeLrc(const Song& song) {
    if (!song.melody.hasLyrics())
        return {};
    // A line sung in several passes is written once, with all its tags, where it is first sung.
    std::vector<std::string> order;
    // The map gathers the tags for each line, since a line sung in several passes gets all of
    // them. order keeps the first-sung order, which the map's sorted keys would lose.
    std::map<std::string, std::string> tags;
    for (const LyricCue& cue : song.melody.cues()) {
        auto [it, fresh] = tags.try_emplace(cue.text);
        if (fresh)
            order.push_back(cue.text);
        it->second += lrcTimeTag(cue.ms);
    }
    std::string out =
        "[ti:" + song.title + "]\r\n[ar:" + song.singer + "]\r\n[al:" + song.album + "]\r\n[by:Lyrafon]\r\n";
    for (const auto& text : order)
        out += tags[text] + text + "\r\n";
    return out;
}

}  // namespace tb::service

#pragma once
// The lyric file of a song, timed from its melody.

#include <string>

#include "records.h"

namespace tb::service {

// LRC text (UTF-8, CR LF line ends): [ti:], [ar:], [al:] and [by:] tags, then one line per lyric
// line carrying a [mm:ss.xx] tag for every time it is sung. Empty when the song has no lyrics.
std::string makeLrc(const Song& song);

// The lyric file's address under the file host: "lrc/" + id / 1000 + "/" + id + ".lrc".
std::string lrcPath(const std::string& songId);

// A time tag, "[01:02.34]" for 62340 ms (hundredths cut, not rounded).
std::string lrcTimeTag(int ms);

}  // namespace tb::service

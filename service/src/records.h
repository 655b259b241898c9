#pragma once
// The rows of the demo catalogue, as read from the data files. All text is UTF-8.

#include <string>
#include <vector>

#include "melody.h"
#include "synth.h"

namespace tb::service {

// Which of the four singer guide lists a singer belongs to.
enum class SingerKind { Male, Female, Group, Unclassified };

struct Singer {
    std::string name;                            // unique; songs name their singer by it
    SingerKind kind = SingerKind::Unclassified;  // the guide list
    std::string region;                          // one of the six region captions
    char letter = 'A';                           // pinyin initial, upper case
};

struct Song {
    std::string id;                 // seven digits, unique
    std::string title;              // the song's name
    std::string singer;             // a Singer name
    std::string album;              // album name, free text
    std::string category;           // one of the sixteen category captions
    long view = 0;                  // popularity
    std::string date;               // release date, yyyy-mm-dd
    std::string url;                // file address under the file host, unique
    bool recommended = false;       // listed among the recommended songs
    Timbre timbre = Timbre::Piano;  // instrument of its recording
    Melody melody;                  // notes and lyric lines
};

struct Station {
    std::string id;                     // seven digits, unique
    std::string title;                  // station name
    std::string intro;                  // one-line description
    long view = 0;                      // popularity
    std::string stream;                 // stream address under the file host, unique
    Timbre timbre = Timbre::Piano;      // instrument of everything it plays
    std::vector<std::string> playlist;  // song ids, played round and round
};

struct Magazine {
    std::string id;                  // seven digits, unique
    std::string title;               // magazine name
    std::string issue;               // issue number, free text ("2006年第1期")
    std::string editor;              // editor's name
    long view = 0;                   // popularity
    std::string date;                // release date, yyyy-mm-dd
    std::vector<std::string> songs;  // song ids; joined by "," they are the magazine's Ids
    std::string summary;             // text of its page
};

struct Account {
    std::string name;      // login name, unique
    std::string password;  // plain text; only demo accounts are ever kept like this
    long credit = 0;       // 星钻, spent on direct downloads
    long level = 1;        // shown with the presence statistics
};

}  // namespace tb::service

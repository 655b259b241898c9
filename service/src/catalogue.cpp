/*
 * Loads the catalogue from five TSV tables and the melody files that songs.tsv names, checking
 * every row and every cross-reference while filling the vectors. Tables are walked in dependency
 * order, singers then songs then stations and magazines, because each row is checked against
 * lookups into the vectors filled before it. Problems keeps only the first message, but every row
 * is still read and pushed, and any recorded problem makes load return nullopt. The lookups are
 * linear scans in file order that return the first match.
 */
#include "catalogue.h"

#include <algorithm>
#include <set>

#include "base/files.h"
#include "tsvtable.h"

namespace tb::service {

namespace {

// Exactly seven ASCII digits. Leading zeros are allowed, so "0000001" is an id.
bool isId(std::string_view s) {
    return s.size() == 7 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts plain non-negative decimals only, with no sign or blanks, so "" and "12a" give nullopt.
// The twelve-digit cap keeps v at most 999999999999, which fits a 64-bit long.
std::optional<long> parseCount(std::string_view s) {
    if (s.empty() || s.size() > 12)
        return std::nullopt;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Splits at every comma and keeps empty pieces between commas. "a,,b" gives {"a", "", "b"} and
// ",a" gives {"", "a"}. "a," gives {"a"} because the loop stops once the remainder is empty, and
// "" gives an empty list.
std::vector<std::string> splitCommas(std::string_view s) {
    std::vector<std::string> out;
    while (!s.empty()) {
        auto comma = s.find(',');
        out.emplace_back(s.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        s.remove_prefix(comma + 1);
    }
    return out;
}

bool contains(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Collects the first problem of a load, naming the file and line.
struct Problems {
    std::string first;  // empty while all is well
    // Later problems are dropped, so the reported error is the first one found in load order.
    void add(const std::string& file, int line, const std::string& what) {
        if (first.empty())
            first = file + ":" + std::to_string(line) + ": " + what;
    }
};

}  // namespace

std::optional<Catalogue> Catalogue::load(const std::filesystem::path& dataDir, std::string* error) {
    Catalogue c;
    c.dataDir_ = dataDir;
    Problems p;
    auto table = [&](const char* name,
                     std::initializer_list<const char*> columns) -> std::optional<TsvTable> {
        std::string why;
        auto t = TsvTable::load(dataDir / name, &why);
        if (!t) {
            if (p.first.empty())
                p.first = why;
            return std::nullopt;
        }
        for (const char* col : columns) {
            if (!t->hasColumn(col))
                p.add(name, 0, std::string("no column ") + col);
        }
        return t;
    };

    auto singers = table("singers.tsv", {"name", "kind", "region", "letter"});
    auto songs = table("songs.tsv", {"id", "title", "singer", "album", "category", "view", "date", "url",
                                     "recommended", "timbre", "key", "tempo", "melody"});
    auto radio = table("radio.tsv", {"id", "title", "intro", "view", "stream", "timbre", "playlist"});
    auto magazines =
        table("magazines.tsv", {"id", "title", "issue", "editor", "view", "date", "songs", "summary"});
    auto accounts = table("accounts.tsv", {"name", "password", "credit", "level"});
    // All five tables are opened before this check so that the first problem across them is
    // reported. The row loops below rely on every listed column being present.
    if (!p.first.empty() || !singers || !songs || !radio || !magazines || !accounts) {
        if (error)
            *error = p.first;
        return std::nullopt;
    }

    // Singers are read first because each songs.tsv row is checked with singerNamed.
    for (size_t r = 0; r < singers->rows(); ++r) {
        const int line = singers->lineOf(r);
        Singer s;
        s.name = singers->field(r, "name");
        const auto& kind = singers->field(r, "kind");
        if (kind == "male")
            s.kind = SingerKind::Male;
        else if (kind == "female")
            s.kind = SingerKind::Female;
        else if (kind == "group")
            s.kind = SingerKind::Group;
        else if (kind == "unclassified")
            s.kind = SingerKind::Unclassified;
        else
            p.add("singers.tsv", line, "kind must be male, female, group or unclassified");
        s.region = singers->field(r, "region");
        if (!contains(regions(), s.region))
            p.add("singers.tsv", line, "unknown region " + s.region);
        const auto& letter = singers->field(r, "letter");
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
            p.add("singers.tsv", line, "letter must be A to Z");
        else
            s.letter = letter[0];
        // singerNamed runs before this row is pushed, so it sees only earlier rows, and a repeat
        // is reported at its second line. Invalid rows are still pushed so that later rows are
        // checked against the full list.
        if (s.name.empty() || c.singerNamed(s.name))
            p.add("singers.tsv", line, "empty or repeated name");
        c.singers_.push_back(std::move(s));
    }

    // One id set spans songs, stations and magazines, so no two of them may share an id.
    std::set<std::string> ids;
    auto checkId = [&](const char* file, int line, const std::string& id) {
        if (!isId(id))
            p.add(file, line, "id must be seven digits");
        else if (!ids.insert(id).second)
            p.add(file, line, "repeated id " + id);
    };

    for (size_t r = 0; r < songs->rows(); ++r) {
        const int line = songs->lineOf(r);
        Song s;
        s.id = songs->field(r, "id");
        checkId("songs.tsv", line, s.id);
        s.title = songs->field(r, "title");
        s.singer = songs->field(r, "singer");
        if (!c.singerNamed(s.singer))
            p.add("songs.tsv", line, "unknown singer " + s.singer);
        s.album = songs->field(r, "album");
        s.category = songs->field(r, "category");
        if (!contains(categories(), s.category))
            p.add("songs.tsv", line, "unknown category " + s.category);
        auto view = parseCount(songs->field(r, "view"));
        if (!view)
            p.add("songs.tsv", line, "view must be a number");
        // value_or lets the row be built after a bad field. The catalogue is discarded anyway
        // because the problem has been recorded.
        s.view = view.value_or(0);
        s.date = songs->field(r, "date");
        s.url = songs->field(r, "url");
        // Urls must be unique among songs. Stations later check their stream against these urls as
        // well.
        if (s.url.empty() || c.songByUrl(s.url))
            p.add("songs.tsv", line, "empty or repeated url");
        const auto& rec = songs->field(r, "recommended");
        if (rec != "yes" && rec != "no")
            p.add("songs.tsv", line, "recommended must be yes or no");
        s.recommended = rec == "yes";
        auto timbre = Synth::timbreNamed(songs->field(r, "timbre"));
        if (!timbre)
            p.add("songs.tsv", line, "timbre must be piano, flute or bell");
        s.timbre = timbre.value_or(Timbre::Piano);
        const auto melodyName = songs->field(r, "melody");
        auto text = base::readFile(dataDir / "melodies" / melodyName);
        std::string why;
        std::optional<Melody> melody = text ? Melody::parse(*text, &why) : std::nullopt;
        if (!text)
            p.add("songs.tsv", line, "cannot read melodies/" + melodyName);
        else if (!melody)
            p.add("melodies/" + melodyName, 0, why);
        else
            s.melody = std::move(*melody);
        // Several songs share a tune; each may play it in its own key and at its own speed.
        if (const auto& key = songs->field(r, "key"); !key.empty() && !s.melody.setKey(key)) {
            p.add("songs.tsv", line, "unknown key " + key);
        }
        // An empty key or tempo keeps the melody file's own setting, and a given one overrides it.
        // The 400 check runs before the cast to int so that a twelve-digit count cannot wrap.
        // setTempo itself rejects anything below 20. If the melody failed to load, both settings
        // are applied to a default Melody.
        if (const auto& tempo = songs->field(r, "tempo"); !tempo.empty()) {
            auto bpm = parseCount(tempo);
            if (!bpm || *bpm > 400 || !s.melody.setTempo(static_cast<int>(*bpm))) {
                p.add("songs.tsv", line, "tempo must be 20 to 400");
            }
        }
        c.songs_.push_back(std::move(s));
    }

    // Stations come after songs because their streams and playlists are checked with songByUrl and
    // songById.
    for (size_t r = 0; r < radio->rows(); ++r) {
        const int line = radio->lineOf(r);
        Station s;
        s.id = radio->field(r, "id");
        checkId("radio.tsv", line, s.id);
        s.title = radio->field(r, "title");
        s.intro = radio->field(r, "intro");
        auto view = parseCount(radio->field(r, "view"));
        if (!view)
            p.add("radio.tsv", line, "view must be a number");
        s.view = view.value_or(0);
        s.stream = radio->field(r, "stream");
        // A stream may repeat neither an earlier station's stream nor any song's url, so each
        // address names at most one song or station.
        if (s.stream.empty() || c.stationByStream(s.stream) || c.songByUrl(s.stream)) {
            p.add("radio.tsv", line, "empty or repeated stream");
        }
        auto timbre = Synth::timbreNamed(radio->field(r, "timbre"));
        if (!timbre)
            p.add("radio.tsv", line, "timbre must be piano, flute or bell");
        s.timbre = timbre.value_or(Timbre::Piano);
        // A doubled or leading comma yields an empty id. songById cannot find it, so it is
        // reported as an unknown song.
        s.playlist = splitCommas(radio->field(r, "playlist"));
        if (s.playlist.empty())
            p.add("radio.tsv", line, "empty playlist");
        for (const auto& id : s.playlist) {
            if (!c.songById(id))
                p.add("radio.tsv", line, "unknown song " + id);
        }
        c.stations_.push_back(std::move(s));
    }

    for (size_t r = 0; r < magazines->rows(); ++r) {
        const int line = magazines->lineOf(r);
        Magazine m;
        m.id = magazines->field(r, "id");
        checkId("magazines.tsv", line, m.id);
        m.title = magazines->field(r, "title");
        m.issue = magazines->field(r, "issue");
        m.editor = magazines->field(r, "editor");
        auto view = parseCount(magazines->field(r, "view"));
        if (!view)
            p.add("magazines.tsv", line, "view must be a number");
        m.view = view.value_or(0);
        m.date = magazines->field(r, "date");
        // Unlike a station's playlist, a magazine's song list may be empty.
        m.songs = splitCommas(magazines->field(r, "songs"));
        for (const auto& id : m.songs) {
            if (!c.songById(id))
                p.add("magazines.tsv", line, "unknown song " + id);
        }
        m.summary = magazines->field(r, "summary");
        c.magazines_.push_back(std::move(m));
    }

    for (size_t r = 0; r < accounts->rows(); ++r) {
        const int line = accounts->lineOf(r);
        Account a;
        a.name = accounts->field(r, "name");
        if (a.name.empty() || c.accountNamed(a.name))
            p.add("accounts.tsv", line, "empty or repeated name");
        a.password = accounts->field(r, "password");
        if (a.password.empty())
            p.add("accounts.tsv", line, "empty password");
        auto credit = parseCount(accounts->field(r, "credit"));
        if (!credit)
            p.add("accounts.tsv", line, "credit must be a number");
        a.credit = credit.value_or(0);
        auto level = parseCount(accounts->field(r, "level"));
        if (!level)
            p.add("accounts.tsv", line, "level must be a number");
        // A bad level falls back to 1 and a bad credit to 0, but either one still makes load fail.
        a.level = level.value_or(1);
        c.accounts_.push_back(std::move(a));
    }

    // Problems found in the rows are reported here, after every table has been walked.
    if (!p.first.empty()) {
        if (error)
            *error = p.first;
        return std::nullopt;
    }
    return c;
}

// Linear scan in file order that returns the first match. During load it sees only the rows pushed
// so far, which is what the duplicate checks depend on.
const Song* Catalogue::songById(std::string_view id) const {
    for (const auto& s : songs_) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

const Song* Catalogue::songByUrl(std::string_view url) const {
    for (const auto& s : songs_) {
        if (s.url == url)
            return &s;
    }
    return nullptr;
}

const Station* Catalogue::stationByStream(std::string_view stream) const {
    for (const auto& s : stations_) {
        if (s.stream == stream)
            return &s;
    }
    return nullptr;
}

const Singer* Catalogue::singerNamed(std::string_view name) const {
    for (const auto& s : singers_) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

const Account* Catalogue::accountNamed(std::string_view name) const {
    for (const auto& a : accounts_) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

// Built once on first use and shared by all callers. A songs.tsv category must match one of these
// strings exactly.
const std::vector<std::string>& Catalogue::categories() {
    static const std::vector<std::string> list = {
        "国语歌曲", "粤语闽南", "英文歌曲", "日韩歌曲", "外文其它", "网络歌曲", "DJ舞曲",   "影视歌曲",
        "民族美声", "校园民谣", "军旅歌曲", "儿童歌曲", "曲艺综合", "纯音乐",   "另类其它", "随意听听"};
    return list;
}

// A singers.tsv region must match one of these strings exactly.
const std::vector<std::string>& Catalogue::regions() {
    static const std::vector<std::string> list = {"大陆地区", "港台地区", "新马地区",
                                                  "欧美地区", "日韩地区", "其它地区"};
    return list;
}

// Unclassified falls through to the caption after the switch, which also covers any value outside
// the enum.
std::string Catalogue::sexText(SingerKind kind) {
    switch (kind) {
    case SingerKind::Male: return "男歌手";
    case SingerKind::Female: return "女歌手";
    case SingerKind::Group: return "乐队组合";
    case SingerKind::Unclassified: break;
    }
    return "未分类";
}

// Writes no trailing separator: {"1","2"} gives "1,2" and an empty list gives "". splitCommas
// reverses it for ids that contain no comma.
std::string Catalogue::joinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty())
            out += ',';
        out += id;
    }
    return out;
}

}  // namespace tb::service

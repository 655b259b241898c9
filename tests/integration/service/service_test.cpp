// The demo service over real loopback HTTP: the server runs in-process on a free port,
// and one test starts the built program.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "base/gbk.h"
#include "base/percentencode.h"
#include "service/src/catalogue.h"
#include "service/src/lrc.h"
#include "service/src/radiostream.h"
#include "service/src/server.h"
#include "servicefixture.h"

namespace fs = std::filesystem;
using namespace tb::service;
using tb::service::test::ServiceTest;

namespace {

// Reads a little-endian 32-bit value at `at`; the top byte is widened to uint32_t before its shift
// by 24, since a byte of 0x80 or more shifted as an int would overflow. The caller must keep at +
// 3 inside `b`.
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

TEST_F(ServiceTest, CatalogueFillsEverySectionAndGuide) {
    const auto& songs = catalogue_->songs();
    EXPECT_GE(songs.size(), 100u);
    std::set<std::string> categories;
    int withoutLyrics = 0;
    for (const Song& s : songs) {
        // Every id is seven characters, and every singer a song names must exist in the singer
        // list.
        EXPECT_EQ(s.id.size(), 7u);
        EXPECT_NE(catalogue_->singerNamed(s.singer), nullptr) << s.title;
        categories.insert(s.category);
        if (!s.melody.hasLyrics())
            ++withoutLyrics;
    }
    // Every category has at least one song.
    EXPECT_EQ(categories.size(), Catalogue::categories().size());
    EXPECT_GE(withoutLyrics, 1);
    std::set<SingerKind> kinds;
    std::set<std::string> regions;
    for (const Singer& s : catalogue_->singers()) {
        kinds.insert(s.kind);
        regions.insert(s.region);
    }
    EXPECT_GE(catalogue_->singers().size(), 12u);
    // All four singer kinds occur, matching the four groups of the singer guides.
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_GE(regions.size(), 5u);
    EXPECT_GE(catalogue_->stations().size(), 4u);
    EXPECT_GE(catalogue_->magazines().size(), 3u);
}

TEST_F(ServiceTest, HeadGivesTheLengthAndGetAWaveFile) {
    auto c = client();
    const Song& s = song("0000102");
    const std::string path = "/files/" + s.url;
    auto head = c.Head(path.c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // A HEAD answer has no body but announces the length the GET must then deliver.
    EXPECT_TRUE(head->body.empty());
    const size_t announced = std::stoul(head->get_header_value("Content-Length"));

    auto get = c.Get(path.c_str());
    ASSERT_TRUE(get);
    ASSERT_EQ(get->status, 200);
    const std::string& b = get->body;
    ASSERT_EQ(b.size(), announced);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size counts everything after its own eight bytes.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(b, 20), 1);  // PCM
    EXPECT_EQ(le16(b, 22), 1);  // mono
    EXPECT_EQ(le32(b, 24), 22050u);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    // The data size is the rest of the file, so the header is exactly 44 bytes with no extra
    // chunks.
    EXPECT_EQ(le32(b, 40), b.size() - 44);
    // Not silence: the melody is really there.
    int loud = 0;
    // Reads each 16-bit sample after the header and counts those whose magnitude passes 8000.
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        loud += std::abs(static_cast<int16_t>(le16(b, i))) > 8000;
    EXPECT_GT(loud, 1000);
}

TEST_F(ServiceTest, TheLongDemoSongIsTensOfMegabytesAndResumable) {
    // Long enough to watch a download, stop it and resume it.
    auto c = client();
    const std::string path = "/files/" + song("0000221").url;
    auto head = c.Head(path.c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    const size_t n = std::stoul(head->get_header_value("Content-Length"));
    EXPECT_GE(n, 20u * 1024 * 1024);
    EXPECT_LE(n, 100u * 1024 * 1024);

    // An open range from n - 1000 must give the last 1000 bytes; for n = 30000000 the
    // Content-Range reads bytes 29999000-29999999/30000000.
    auto tail = c.Get(path.c_str(), {{"Range", "bytes=" + std::to_string(n - 1000) + "-"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body.size(), 1000u);
    EXPECT_EQ(tail->get_header_value("Content-Range"),
              "bytes " + std::to_string(n - 1000) + "-" + std::to_string(n - 1) + "/" + std::to_string(n));
}

TEST_F(ServiceTest, AChineseUrlArrivesAsPercentEncodedGbk) {
    const Song& s = song("0000101");
    ASSERT_NE(s.url.find("茉莉花"), std::string::npos);
    auto c = client();
    // The Url holds Chinese text, so it only resolves once escaped the way the client escapes it.
    auto head = c.Head(("/files/" + tb::base::percentEncodeText(s.url)).c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Type"), "audio/wav");
}

TEST_F(ServiceTest, RangesGivePartsAndARangePastTheEndGives416) {
    auto c = client();
    const std::string path = "/files/" + song("0000105").url;
    auto whole = c.Get(path.c_str());
    ASSERT_TRUE(whole);
    const std::string& all = whole->body;
    const size_t n = all.size();

    struct Case {
        std::string range;   // the Range header
        int status;          // expected status
        size_t first, last;  // expected bytes, for 206
    };
    // The rows cover an explicit range, an open end, a suffix of 100 bytes, an end past the file
    // clipped to n - 1, and two starts at or past n, which must give 416.
    const Case cases[] = {
        {"bytes=10-19", 206, 10, 19},
        {"bytes=" + std::to_string(n - 5) + "-", 206, n - 5, n - 1},
        {"bytes=-100", 206, n - 100, n - 1},
        {"bytes=" + std::to_string(n - 10) + "-" + std::to_string(n + 500), 206, n - 10, n - 1},
        {"bytes=" + std::to_string(n) + "-", 416, 0, 0},
        {"bytes=" + std::to_string(n + 1000) + "-" + std::to_string(n + 2000), 416, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.range);
        auto res = c.Get(path.c_str(), {{"Range", k.range}});
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, k.status);
        if (k.status == 416) {
            // A 416 answer still names the full length, with * in place of the range.
            EXPECT_EQ(res->get_header_value("Content-Range"), "bytes */" + std::to_string(n));
            continue;
        }
        // Bodies are compared with the same slice of the whole file; bytes=10-19 gives substr(10,
        // 10).
        EXPECT_EQ(res->body, all.substr(k.first, k.last - k.first + 1));
        EXPECT_EQ(
            res->get_header_value("Content-Range"),
            "bytes " + std::to_string(k.first) + "-" + std::to_string(k.last) + "/" + std::to_string(n));
    }
}

TEST_F(ServiceTest, LyricsAreGbkWithTimeTagsWhereEachLineIsSung) {
    // Lyrics live under lrc/0/ by song id; the 404 test shows lrc/1 does not serve the same file.
    ASSERT_EQ(lrcPath("0000105"), "lrc/0/0000105.lrc");
    // 0000144 plays the tune of 0000105 in another key and tempo: its lines come at other times.
    ASSERT_NE(song("0000144").melody.cues()[1].ms, song("0000105").melody.cues()[1].ms);
    auto c = client();
    for (const char* id : {"0000105", "0000144"}) {
        SCOPED_TRACE(id);
        const Song& s = song(id);
        auto res = c.Get(("/files/" + lrcPath(s.id)).c_str());
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const std::string& gbk = res->body;
        // The GBK bytes of a known line must be present while its UTF-8 bytes are absent, so the
        // file really is GBK.
        EXPECT_NE(gbk.find(tb::base::toGbk("长亭外 古道边")), std::string::npos);
        EXPECT_EQ(gbk.find("长亭外"), std::string::npos);  // not UTF-8

        const std::string text = tb::base::fromGbk(gbk);
        EXPECT_NE(text.find("[ti:" + s.title + "]\r\n"), std::string::npos);
        // One or more [mm:ss.xx] tags followed by text holding no brackets.
        const std::regex timed(R"(^(\[\d\d:\d\d\.\d\d\])+[^\[\]]+$)");
        std::vector<std::string> lines;
        // Splits on CRLF; text after the last CRLF is never collected.
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = text.substr(at, end - at);
            // A digit right after the opening bracket marks a time tag; header tags such as [ti:
            // have a letter there.
            if (line.size() > 1 && std::isdigit(static_cast<unsigned char>(line[1])))
                lines.push_back(line);  // timed
        }
        const auto cues = s.melody.cues();
        ASSERT_EQ(lines.size(), cues.size());
        for (size_t i = 0; i < cues.size(); ++i) {
            EXPECT_TRUE(std::regex_match(lines[i], timed)) << lines[i];
            // Each timed line is exactly the tag of its cue's time followed by the cue's text, in
            // cue order.
            EXPECT_EQ(lines[i], lrcTimeTag(cues[i].ms) + cues[i].text);
        }
        // Each line is cued later than the one before, and inside the recording.
        for (size_t i = 1; i < cues.size(); ++i)
            EXPECT_GT(cues[i].ms, cues[i - 1].ms);
        // seconds() is multiplied by 1000 to compare in milliseconds with the last cue.
        EXPECT_LT(cues.back().ms, s.melody.seconds() * 1000);
    }
}

TEST_F(ServiceTest, MissingLyricsAre404) {
    auto c = client();
    for (const char* path : {"/files/lrc/0/0000103.lrc",     // a song without lyrics
                             "/files/lrc/1/0000105.lrc",     // the wrong folder
                             "/files/lrc/0/0000999.lrc"}) {  // no such song
        auto res = c.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST_F(ServiceTest, RadioSendsWithoutEndAndOutlivesItsListener) {
    const Station& station = catalogue_->stations().front();
    auto c = client();
    std::string head;
    size_t received = 0;
    // Well past what the stream sends ahead of real time, so it must keep producing.
    const size_t enough = 22050 * 2 * (RadioStream::kLeadSeconds + 2);
    // The receiver keeps the first 44 bytes as the header and returns false once enough has
    // arrived, which makes the client hang up.
    auto res = c.Get(("/files/" + station.stream).c_str(), [&](const char* data, size_t n) {
        if (head.size() < 44)
            head.append(data, std::min(n, 44 - head.size()));
        received += n;
        return received < enough;
    });
    EXPECT_FALSE(res);  // we hung up
    EXPECT_GE(received, enough);
    ASSERT_EQ(head.size(), 44u);
    EXPECT_EQ(head.substr(0, 4), "RIFF");
    // The data-size field holds the largest 32-bit value instead of a real length, since the
    // stream has no end.
    EXPECT_EQ(le32(head, 40), 0xFFFFFFFFu);

    // The server ends that stream and goes on serving.
    for (int i = 0; i < 200 && server_->activeStreams() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait before this check lasts at most 200 polls of 50 ms, ten seconds, for the server to
    // notice the hang-up and end the stream.
    EXPECT_EQ(server_->activeStreams(), 0);
    auto ping = client().Get("/tonebrook3.0/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "pong");
}

TEST_F(ServiceTest, ScriptsGetQueryValuesAsBytes) {
    auto c = client();
    c.set_url_encode(false);  // the targets go out byte for byte
    // Percent escapes become raw bytes with no charset conversion, raw GBK passes through, a plus
    // sign stays a plus while %20 becomes a space, and a missing q gives echo.php's default.
    const struct {
        std::string target;
        std::string expected;
    } cases[] = {
        {"/tonebrook3.0/echo.php?q=%C4%E3%BA%C3&p=1", "\xC4\xE3\xBA\xC3"},
        {"/tonebrook3.0/echo.php?q=" + tb::base::toGbk("大陆地区"), tb::base::toGbk("大陆地区")},  // raw GBK
        {"/tonebrook3.0/echo.php?p=1&q=a+b%20c", "a+b c"},
        {"/tonebrook3.0/echo.php?p=1", "<none>"},
    };
    for (const auto& k : cases) {
        auto res = c.Get(k.target.c_str());
        ASSERT_TRUE(res) << k.target;
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, k.expected) << k.target;
    }
    auto missing = c.Get("/tonebrook3.0/no_such.php");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(ServiceTest, SitePagesAnswerUnderSiteBase) {
    auto c = client();
    auto update = c.Get("/update.htm");
    ASSERT_TRUE(update);
    // update.htm must carry the service base built from the bound port, after a | separator.
    EXPECT_NE(update->body.find("|http://127.0.0.1:" + std::to_string(port_) + "/"), std::string::npos);

    // The escaped myname value must come back decoded inside the GBK page, alongside the script
    // name and song id.
    auto page = c.Get("/enjoy.php?SID=0000101&myname=%C4%E3");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const std::string text = tb::base::fromGbk(page->body);
    EXPECT_NE(text.find("enjoy.php"), std::string::npos);
    EXPECT_NE(text.find("0000101"), std::string::npos);
    EXPECT_NE(text.find("你"), std::string::npos);

    auto index = c.Get("/");
    ASSERT_TRUE(index);
    EXPECT_NE(tb::base::fromGbk(index->body).find("送别"), std::string::npos);
}

TEST(ServiceData, ABrokenRowIsReportedWithItsFileAndLine) {
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path dir = fs::temp_directory_path() / ("tb-service-data-" + std::to_string(getpid()));
    // Counts the lines of the real songs.tsv, so the appended row is line lastLine + 1; this holds
    // only while that file ends in a newline.
    const int lastLine = [] {
        std::ifstream songs(tb::service::test::dataDir() / "songs.tsv");
        int n = 0;
        for (std::string line; std::getline(songs, line);)
            ++n;
        return n;
    }();
    const struct {
        const char* singer;  // row fields that differ
        const char* key;
        const char* tempo;
        const char* message;  // expected in the error
    } cases[] = {
        {"没有这个人", "", "", "unknown singer 没有这个人"},
        {"林晓月", "H", "", "unknown key H"},
        {"林晓月", "", "999", "tempo must be 20 to 400"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        fs::remove_all(dir);
        // A fresh copy for each case, since every case appends its own broken row.
        fs::copy(tb::service::test::dataDir(), dir, fs::copy_options::recursive);
        {
            std::ofstream songs(dir / "songs.tsv", std::ios::app);
            // Only singer, key and tempo vary; the other fields are fixed valid values.
            songs << "0000999\t无名\t" << k.singer
                  << "\t专辑\t国语歌曲\t1\t2006-01-01\tmusic/x.wav\tno\tpiano\t" << k.key << "\t" << k.tempo
                  << "\tsongbie.txt\n";
        }
        std::string error;
        EXPECT_FALSE(Catalogue::load(dir, &error));
        // Errors name the file and 1-based line, so a 150-line songs.tsv gives songs.tsv:151:
        // unknown key H.
        EXPECT_EQ(error, "songs.tsv:" + std::to_string(lastLine + 1) + ": " + k.message);
    }
    fs::remove_all(dir);
}

TEST(ServiceProgram, AnnouncesItselfAndStopsOnSigterm) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child sends its stdout into the pipe and replaces itself with the built program;
        // --port 0 lets it take a free port, and _exit(127) ends the child if exec fails.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string program = std::string(TONEBROOK_BINARY_DIR) + "/tonebrook-service";
        execl(program.c_str(), program.c_str(), "--port", "0", "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the write end closed here, read returns 0 once the child exits, so the loop cannot
    // block forever on a dead program.
    close(out[1]);
    std::string line;
    char ch;
    while (read(out[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    close(out[0]);

    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/)"))) << line;
    httplib::Client c("127.0.0.1", std::stoi(m[1]));
    auto ping = c.Get("/tonebrook3.0/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "pong");

    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

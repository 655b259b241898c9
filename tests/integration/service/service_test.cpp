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
#include <thread>

#include "base/gbk.h"
#include "base/percentencode.h"
#include "service/src/catalogue.h"
#include "service/src/lrc.h"
#include "service/src/radiostream.h"
#include "service/src/scripts.h"
#include "service/src/server.h"

namespace fs = std::filesystem;
using namespace tb::service;

namespace {

const fs::path kData = fs::path(TONEBROOK_SOURCE_DIR) / "service" / "data";

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto loaded = Catalogue::load(kData, &error);
        ASSERT_TRUE(loaded) << error;
        catalogue_ = new Catalogue(std::move(*loaded));
        server_ = new Server(*catalogue_, true);
        addScripts(*server_, *catalogue_);
        // Hands back the bytes of its "q" value, to show how scripts receive queries.
        server_->addScript("echo.php", [](const ScriptRequest& r) { return r.query.valueOr("q", "<none>"); });
        port_ = server_->bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = new std::thread([] { server_->run(); });
    }

    static void TearDownTestSuite() {
        server_->stop();
        thread_->join();
        delete thread_;
        delete server_;
        delete catalogue_;
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30, 0);
        return c;
    }

    const Song& song(const char* id) const {
        const Song* s = catalogue_->songById(id);
        EXPECT_NE(s, nullptr) << id;
        return *s;
    }

    static inline Catalogue* catalogue_ = nullptr;
    static inline Server* server_ = nullptr;
    static inline std::thread* thread_ = nullptr;
    static inline int port_ = 0;
};

TEST_F(ServiceTest, CatalogueHoldsADemoSetOfSongsWithSingersAndLyrics) {
    const auto& songs = catalogue_->songs();
    EXPECT_GE(songs.size(), 8u);
    EXPECT_LE(songs.size(), 12u);
    int withoutLyrics = 0;
    for (const Song& s : songs) {
        EXPECT_EQ(s.id.size(), 7u);
        EXPECT_NE(catalogue_->singerNamed(s.singer), nullptr) << s.title;
        if (!s.melody.hasLyrics()) ++withoutLyrics;
    }
    EXPECT_GE(withoutLyrics, 1);
    EXPECT_GE(catalogue_->stations().size(), 2u);
    EXPECT_FALSE(catalogue_->magazines().empty());
}

TEST_F(ServiceTest, HeadGivesTheLengthAndGetAWaveFile) {
    auto c = client();
    const Song& s = song("0000102");
    const std::string path = "/files/" + s.url;
    auto head = c.Head(path.c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    const size_t announced = std::stoul(head->get_header_value("Content-Length"));

    auto get = c.Get(path.c_str());
    ASSERT_TRUE(get);
    ASSERT_EQ(get->status, 200);
    const std::string& b = get->body;
    ASSERT_EQ(b.size(), announced);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(b, 20), 1);      // PCM
    EXPECT_EQ(le16(b, 22), 1);      // mono
    EXPECT_EQ(le32(b, 24), 22050u);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le32(b, 40), b.size() - 44);
    // Not silence: the melody is really there.
    int loud = 0;
    for (size_t i = 44; i + 1 < b.size(); i += 2) loud += std::abs(static_cast<int16_t>(le16(b, i))) > 8000;
    EXPECT_GT(loud, 1000);
}

TEST_F(ServiceTest, AChineseUrlArrivesAsPercentEncodedGbk) {
    const Song& s = song("0000101");
    ASSERT_NE(s.url.find("茉莉花"), std::string::npos);
    auto c = client();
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
            EXPECT_EQ(res->get_header_value("Content-Range"), "bytes */" + std::to_string(n));
            continue;
        }
        EXPECT_EQ(res->body, all.substr(k.first, k.last - k.first + 1));
        EXPECT_EQ(res->get_header_value("Content-Range"),
                  "bytes " + std::to_string(k.first) + "-" + std::to_string(k.last) + "/" + std::to_string(n));
    }
}

TEST_F(ServiceTest, LyricsAreGbkWithTimeTagsWhereEachLineIsSung) {
    const Song& s = song("0000105");
    ASSERT_EQ(lrcPath(s.id), "lrc/0/0000105.lrc");
    auto c = client();
    auto res = c.Get(("/files/" + lrcPath(s.id)).c_str());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const std::string& gbk = res->body;
    EXPECT_NE(gbk.find(tb::base::toGbk("长亭外 古道边")), std::string::npos);
    EXPECT_EQ(gbk.find("长亭外"), std::string::npos);  // not UTF-8

    const std::string text = tb::base::fromGbk(gbk);
    EXPECT_NE(text.find("[ti:送别]\r\n"), std::string::npos);
    const std::regex timed(R"(^(\[\d\d:\d\d\.\d\d\])+[^\[\]]+$)");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = text.substr(at, end - at);
        if (line.size() > 1 && std::isdigit(static_cast<unsigned char>(line[1]))) lines.push_back(line);  // timed
    }
    const auto cues = s.melody.cues();
    ASSERT_EQ(lines.size(), cues.size());
    for (size_t i = 0; i < cues.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], timed)) << lines[i];
        EXPECT_EQ(lines[i], lrcTimeTag(cues[i].ms) + cues[i].text);
    }
    // Each line is cued later than the one before, and inside the recording.
    for (size_t i = 1; i < cues.size(); ++i) EXPECT_GT(cues[i].ms, cues[i - 1].ms);
    EXPECT_LT(cues.back().ms, s.melody.seconds() * 1000);
}

TEST_F(ServiceTest, MissingLyricsAre404) {
    auto c = client();
    for (const char* path : {"/files/lrc/0/0000103.lrc",    // a song without lyrics
                             "/files/lrc/1/0000105.lrc",    // the wrong folder
                             "/files/lrc/0/0000999.lrc"}) { // no such song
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
    auto res = c.Get(("/files/" + station.stream).c_str(), [&](const char* data, size_t n) {
        if (head.size() < 44) head.append(data, std::min(n, 44 - head.size()));
        received += n;
        return received < enough;
    });
    EXPECT_FALSE(res);  // we hung up
    EXPECT_GE(received, enough);
    ASSERT_EQ(head.size(), 44u);
    EXPECT_EQ(head.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(head, 40), 0xFFFFFFFFu);

    // The server ends that stream and goes on serving.
    for (int i = 0; i < 200 && server_->activeStreams() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server_->activeStreams(), 0);
    auto ping = client().Get("/tonebrook3.0/ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "pong");
}

TEST_F(ServiceTest, ScriptsGetQueryValuesAsBytes) {
    auto c = client();
    const struct {
        const char* target;
        std::string expected;
    } cases[] = {
        {"/tonebrook3.0/echo.php?q=%C4%E3%BA%C3&p=1", "\xC4\xE3\xBA\xC3"},
        {"/tonebrook3.0/echo.php?p=1&q=a+b%20c", "a+b c"},
        {"/tonebrook3.0/echo.php?p=1", "<none>"},
    };
    for (const auto& k : cases) {
        auto res = c.Get(k.target);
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
    EXPECT_NE(update->body.find("|http://127.0.0.1:" + std::to_string(port_) + "/"), std::string::npos);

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
    const fs::path dir = fs::temp_directory_path() / ("tb-service-data-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(kData, dir, fs::copy_options::recursive);
    {
        std::ofstream songs(dir / "songs.tsv", std::ios::app);
        songs << "0000199\t无名\t没有这个人\t专辑\t国语歌曲\t1\t2006-01-01\tmusic/x.wav\tno\tpiano\tsongbie.txt\n";
    }
    std::string error;
    EXPECT_FALSE(Catalogue::load(dir, &error));
    EXPECT_NE(error.find("songs.tsv:"), std::string::npos) << error;
    EXPECT_NE(error.find("没有这个人"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(ServiceProgram, AnnouncesItselfAndStopsOnSigterm) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string program = std::string(TONEBROOK_BINARY_DIR) + "/tonebrook-service";
        execl(program.c_str(), program.c_str(), "--port", "0", "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char ch;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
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

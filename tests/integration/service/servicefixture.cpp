/*
 * Brings up one in-process server for a whole suite: the catalogue is loaded from the source tree,
 * every script plus echo.php is registered, and the server binds loopback port 0 to get a free
 * port and runs on its own thread. Teardown stops the server first so run can return before the
 * join, then deletes thread, server and catalogue in that order, keeping the catalogue alive while
 * the server that was given it exists.
 */
#include "servicefixture.h"

#include "service/src/scripts.h"

namespace tb::service::test {

const std::filesystem::path& dataDir() {
    static const std::filesystem::path dir = std::filesystem::path(TONEBROOK_SOURCE_DIR) / "service" / "data";
    return dir;
}

void ServiceTest::SetUpTestSuite() {
    std::string error;
    auto loaded = Catalogue::load(dataDir(), &error);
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

void ServiceTest::TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete catalogue_;
}

httplib::Client ServiceTest::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return c;
}

std::string ServiceTest::fetch(const std::string& target) const {
    auto c = client();
    c.set_url_encode(false);
    auto res = c.Get(("/tonebrook3.0/" + target).c_str());
    EXPECT_TRUE(res) << target;
    if (!res)
        return {};
    EXPECT_EQ(res->status, 200) << target;
    return res->body;
}

const Song& ServiceTest::song(const char* id) const {
    const Song* s = catalogue_->songById(id);
    EXPECT_NE(s, nullptr) << id;
    return *s;
}

}  // namespace tb::service::test

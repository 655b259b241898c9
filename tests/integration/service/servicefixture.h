#pragma once
// The demo service on a free loopback port, shared by every test of a suite: the real
// catalogue of service/data, every script, and "echo.php", which hands back its "q" value.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

#include "service/src/catalogue.h"
#include "service/src/server.h"

namespace tb::service::test {

// The catalogue folder of the source tree.
const std::filesystem::path& dataDir();

class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // A client of the running service, with a generous read time-out for first renderings.
    httplib::Client client() const;

    // GETs ServiceBase + `target` exactly as given (raw bytes stay raw) and gives the body;
    // fails the test unless the answer is 200.
    std::string fetch(const std::string& target) const;

    // The catalogue's song `id`; fails the test when there is none.
    const Song& song(const char* id) const;

    static inline Catalogue* catalogue_ = nullptr;  // loaded once for the suite
    static inline Server* server_ = nullptr;        // serving on port_
    static inline std::thread* thread_ = nullptr;   // runs server_
    static inline int port_ = 0;                    // the bound loopback port
};

}  // namespace tb::service::test

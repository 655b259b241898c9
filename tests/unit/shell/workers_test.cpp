#include "core/shell/workers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace tb::shell {
namespace {

TEST(Workers, JobsRunInTheOrderHandedIn) {
    Workers workers;
    std::mutex mutex;
    std::vector<int> began;
    // Each job waits for the one before it has begun: a job started out of order would wait forever.
    for (int i = 0; i < 8; ++i)
        workers.start([i, &mutex, &began](std::stop_token) {
            for (;;) {
                {
                    std::lock_guard lock(mutex);
                    if (int(began.size()) == i) {
                        began.push_back(i);
                        return;
                    }
                    if (int(began.size()) > i)
                        return;
                }
                std::this_thread::yield();
            }
        });
    workers.shutdown();
    EXPECT_EQ(began, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(workers.running(), 0);
}

TEST(Workers, AJobHandedInBeforeShutdownRunsWithItsStopAsked) {
    Workers workers;
    std::atomic<int> ran{0};
    std::atomic<int> stopped{0};
    for (int i = 0; i < 20; ++i)
        workers.start([&](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
            ++stopped;
        });
    workers.shutdown();
    EXPECT_EQ(ran.load(), 20);
    EXPECT_EQ(stopped.load(), 20);
    workers.start([&](std::stop_token) { ++ran; });
    workers.shutdown();
    EXPECT_EQ(ran.load(), 20) << "no job after shutdown";
}

// The first sound loads libmpv on a thread of its own, which holds the loader's lock for
// a long while; starting a job meanwhile must not wait for it.
TEST(Workers, StartingAJobDoesNotWaitForALibraryBeingLoaded) {
    int gate[2];
    int begun[2];
    ASSERT_EQ(pipe(gate), 0);
    ASSERT_EQ(pipe(begun), 0);
    // The library says it has begun on 214 and waits for its gate on 213.
    ASSERT_EQ(dup2(gate[0], 213), 213);
    ASSERT_EQ(dup2(begun[1], 214), 214);
    Workers workers;
    // Every thread the test needs is made before the load begins: making one waits for it.
    std::atomic<bool> jobRan{false};
    std::promise<void> go;
    std::promise<void> returned;
    std::thread caller([&] {
        go.get_future().wait();
        workers.start([&](std::stop_token) { jobRan = true; });
        returned.set_value();
    });
    void* library = nullptr;
    std::thread loader([&] {
        library = dlopen(TB_LOADER_GATE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << dlerror();
    });
    // From here the loader holds its lock until the gate opens.
    char byte = 0;
    ASSERT_EQ(read(begun[0], &byte, 1), 1);

    go.set_value();
    auto started = returned.get_future();
    EXPECT_EQ(started.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "start() waited for the library being loaded";
    EXPECT_FALSE(jobRan.load()) << "the job's thread cannot be made before the load ends";

    const char open = 1;
    ASSERT_EQ(write(gate[1], &open, 1), 1);
    loader.join();
    caller.join();
    workers.shutdown();
    EXPECT_TRUE(jobRan.load());
    if (library)
        dlclose(library);
    for (const int fd : {213, 214, gate[0], gate[1], begun[0], begun[1]})
        close(fd);
}

}  // namespace
}  // namespace tb::shell

/*
 * Checks UiLink, which carries steps handed over from worker threads to a QObject target. The
 * steps run on the target's thread only once its events are processed, and in the order they were
 * handed over. None run after the target's destructor has cut the link, whether they were queued
 * before or after.
 */
#include "core/shell/uilink.h"
#include "core/shell/workers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace tb::shell {
namespace {

class Target : public QObject {
public:
    Target()
        : link(UiLink<Target>::to(this)) {}
    // Cutting here is what makes alive() false and drops steps still queued for this object.
    ~Target() override { link->cut(); }

    std::shared_ptr<UiLink<Target>> link;
    int steps = 0;
    QThread* ranOn = nullptr;
};

TEST(UiLink, StepsRunOnTheTargetsThreadInOrder) {
    Target target;
    Workers workers;
    std::vector<int> seen;
    workers.start([link = target.link, &seen](std::stop_token) {
        for (int i = 0; i < 3; ++i)
            link->handOver([i, &seen](Target& t) {
                seen.push_back(i);
                t.ranOn = QThread::currentThread();
            });
    });
    // shutdown waits for the job, so all three steps are queued before the checks below.
    workers.shutdown();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the event loop does";
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(target.ranOn, QThread::currentThread());
}

TEST(UiLink, NothingReachesATargetThatWent) {
    auto target = std::make_unique<Target>();
    auto link = target->link;
    std::atomic<int> ran = 0;
    link->handOver([&ran](Target&) { ++ran; });  // queued before the target goes
    target.reset();
    EXPECT_FALSE(link->alive());
    link->handOver([&ran](Target&) { ++ran; });  // after: never queued
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace tb::shell

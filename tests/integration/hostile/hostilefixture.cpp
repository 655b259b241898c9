#include "hostilefixture.h"

#include "fixtures/waitfor.h"

#include <QCoreApplication>

#include <algorithm>

namespace tb::hostile {

UiProbe::UiProbe(fixtures::HostileServer& server)
    : server_(server) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Counted from the tick that let the request through: what ran before it (a player
        // loading its libraries at the first play) is not the network's doing.
        const qint64 gap = sinceTick_.restart();
        if (heldTicks > 0)
            longestGap = std::max(longestGap, gap);
        ++ticks;
        if (server_.held()) {
            ++heldTicks;
            server_.openGate();
        }
    });
    reset();
    timer_.start();
}

void UiProbe::reset() {
    ticks = 0;
    heldTicks = 0;
    longestGap = 0;
    sinceTick_.start();
}

platform::CurlHttpClient::Options quickOptions() {
    platform::CurlHttpClient::Options options;
    options.lowSpeedSeconds = 2;
    return options;
}

platform::CurlHttpClient::Options patientOptions() {
    platform::CurlHttpClient::Options options;
    options.lowSpeedSeconds = 3600;
    return options;
}

std::string faultName(Fault fault) {
    switch (fault) {
    case Fault::None: return "None";
    case Fault::Reset: return "Reset";
    case Fault::ServerError: return "ServerError";
    case Fault::EndlessError: return "EndlessError";
    case Fault::Stall: return "Stall";
    case Fault::Garbage: return "Garbage";
    case Fault::WrongCharset: return "WrongCharset";
    case Fault::Endless: return "Endless";
    case Fault::BodyToHead: return "BodyToHead";
    case Fault::Trickle: return "Trickle";
    }
    return "Unknown";
}

HostileTest::~HostileTest() {
    workers.shutdown();
}

bool HostileTest::run(const std::function<void()>& start) {
    server.closeGate();
    probe.reset();
    start();
    const bool ended = fixtures::waitFor([this] { return workers.running() == 0; }, 90000);
    QCoreApplication::processEvents();
    return ended;
}

void HostileTest::expectUiRan() const {
    EXPECT_GE(probe.heldTicks, 1) << "the request was never let through: the UI thread did not run";
    // How smooth the window stays is measured, not asserted: a loaded machine decides it.
    // A gap as long as the server's shortest stall (2 s) can only be a wait on the network.
    testing::Test::RecordProperty("longest_ui_gap_ms", int(probe.longestGap));
    EXPECT_LT(probe.longestGap, 1500) << "the UI thread stood still while a request was out";
}

}  // namespace tb::hostile

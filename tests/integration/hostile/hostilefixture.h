#pragma once
// What the hostile-server tests share: the misbehaving server, clients that give up on a
// dead transfer after two seconds instead of thirty, the workers, and a probe on the UI
// thread that lets each request through only once it has ticked.

#include "core/shell/workers.h"
#include "fixtures/hostileserver.h"
#include "platform/curlhttpclient.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tb::hostile {

using fixtures::Fault;

// The most body bytes the server may hand to the network for one answer read whole: the
// client's limit plus what the socket buffers on both sides hold. An answer that was never
// cut would run to the server's 10 MB or, endless, without end.
constexpr int64_t kSentBound = int64_t(48) << 20;

// Ticks on the UI thread while a test waits. A tick that finds a request held at the
// server's gate opens it: every answer starts only after the UI thread ran once while the
// worker's request was out, and keeps ticking through the fault.
class UiProbe : public QObject {
public:
    explicit UiProbe(fixtures::HostileServer& server);
    // Starts counting afresh.
    void reset();
    int ticks = 0;          // every tick so far
    int heldTicks = 0;      // ticks that found a request waiting at the gate
    qint64 longestGap = 0;  // the longest time in ms between two ticks once a request was let through

private:
    fixtures::HostileServer& server_;  // whose gate the probe opens
    QTimer timer_;                     // the probe itself
    QElapsedTimer sinceTick_;          // since the last tick
};

// A client that takes a transfer moving less than 1 KiB/s for 2 s for dead.
platform::CurlHttpClient::Options quickOptions();

// A client that waits an hour on a dead transfer: only a stop request can end it.
platform::CurlHttpClient::Options patientOptions();

// The fault's name, for test names.
std::string faultName(Fault fault);

class HostileTest : public testing::Test {
protected:
    ~HostileTest() override;

    // Closes the gate, runs `start` on the UI thread and the event loop until every
    // worker has ended and its hand-overs have run. False on a hang.
    bool run(const std::function<void()>& start);
    // The UI thread ran while the request was held, and never stopped for as long as the
    // shortest of the server's stalls lasts: it never waited on the network.
    void expectUiRan() const;

    fixtures::HostileServer server;
    platform::CurlHttpClient http{quickOptions()};
    shell::Workers workers;
    UiProbe probe{server};
};

}  // namespace tb::hostile

#pragma once
// The Wayland session the tests run in, made by main() before the application: a headless
// weston, a private session bus without service activation, and a StatusNotifierWatcher on it.

namespace tb::test {

struct WaylandSession {
    bool compositor = false;  // weston runs and the tests are on the wayland platform
    bool watcher = false;     // a StatusNotifierWatcher with a host registered is on the bus
};

// What main() could start.
const WaylandSession& waylandSession();

}  // namespace tb::test

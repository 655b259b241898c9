#pragma once
// libmpv, opened when it is first needed instead of at program start. With the couple of
// hundred libraries it pulls in it costs some 40 MiB resident and tens of milliseconds of
// start-up, which a client that has not played anything yet has no use for.

#include <mpv/client.h>

#include <memory>

namespace tb::platform {

class MpvLibrary {
public:
    // The name the library is opened by: the libmpv client API this client is built against (2.x).
    static constexpr const char* kFileName = "libmpv.so.2";

    // The functions the client calls.
    decltype(&::mpv_client_api_version) clientApiVersion = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_set_property_string) setPropertyString = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;

    MpvLibrary(const MpvLibrary&) = delete;
    MpvLibrary& operator=(const MpvLibrary&) = delete;

    // The library, opened by the first call and kept until the program ends (threads its
    // libraries start may outlive any handle, so it is never closed); null when the
    // library or one of its functions is missing.
    static const MpvLibrary* shared();

private:
    MpvLibrary() = default;
    static std::unique_ptr<MpvLibrary> open();
};

}  // namespace tb::platform

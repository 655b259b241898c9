#include "platform/mpvlibrary.h"

#include <dlfcn.h>

namespace tb::platform {

namespace {

// The soname of the libmpv client API this client is built against (API 2.x).
constexpr const char* kLibraryName = "libmpv.so.2";

template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

}  // namespace

std::unique_ptr<MpvLibrary> MpvLibrary::open() {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    std::unique_ptr<MpvLibrary> library(new MpvLibrary);
    MpvLibrary& l = *library;
    const bool complete = resolve(handle, "mpv_client_api_version", l.clientApiVersion) &&
                          resolve(handle, "mpv_create", l.create) &&
                          resolve(handle, "mpv_initialize", l.initialize) &&
                          resolve(handle, "mpv_terminate_destroy", l.terminateDestroy) &&
                          resolve(handle, "mpv_set_option_string", l.setOptionString) &&
                          resolve(handle, "mpv_set_property_string", l.setPropertyString) &&
                          resolve(handle, "mpv_set_property_async", l.setPropertyAsync) &&
                          resolve(handle, "mpv_get_property", l.getProperty) &&
                          resolve(handle, "mpv_observe_property", l.observeProperty) &&
                          resolve(handle, "mpv_command_async", l.commandAsync) &&
                          resolve(handle, "mpv_wait_event", l.waitEvent) &&
                          resolve(handle, "mpv_set_wakeup_callback", l.setWakeupCallback);
    if (!complete)
        return nullptr;
    return library;
}

const MpvLibrary* MpvLibrary::shared() {
    // Opened once, on the first thread that asks.
    static const std::unique_ptr<MpvLibrary> library = open();
    return library.get();
}

}  // namespace tb::platform

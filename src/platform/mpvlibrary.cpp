#include "platform/mpvlibrary.h"

#include "platform/dlsymbol.h"
#include "platform/librarysearch.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace tb::platform {

namespace {

// Whether every part the loader maps from `path` lies inside the file. The loader maps a
// cut-off library (a broken install, a full disk) all the same, and the first touch of a
// page past its end kills the program with SIGBUS instead of failing the load.
bool wholeLibrary(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto size = static_cast<std::uint64_t>(in.tellg());
    ElfW(Ehdr) header{};
    if (!in.seekg(0) || !in.read(reinterpret_cast<char*>(&header), sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return false;
    if (header.e_phentsize != sizeof(ElfW(Phdr)) ||
        header.e_phoff + std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)) > size)
        return false;
    std::vector<ElfW(Phdr)> parts(header.e_phnum);
    if (!in.seekg(std::streamoff(header.e_phoff)) ||
        !in.read(reinterpret_cast<char*>(parts.data()), std::streamsize(parts.size() * sizeof(ElfW(Phdr)))))
        return false;
    for (const ElfW(Phdr) & part : parts) {
        if (part.p_type == PT_LOAD && (part.p_offset > size || part.p_filesz > size - part.p_offset))
            return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<MpvLibrary> MpvLibrary::open() {
    // The file the loader would open for the name, checked first; where the search cannot
    // tell, the loader's own lookup decides.
    const std::optional<std::string> file = LibrarySearch::ofThisProcess().find(kFileName);
    if (file && !wholeLibrary(*file))
        return nullptr;
    void* handle = dlopen(file ? file->c_str() : kFileName, RTLD_NOW | RTLD_LOCAL);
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

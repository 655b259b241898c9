#pragma once
// The libmpv core set-up the player and the notice sounds share.

#include <QString>

#include <span>
#include <utility>

struct mpv_handle;

namespace tb::platform {

class MpvLibrary;

// One mpv option: name and value as mpv_set_option_string takes them.
using MpvOption = std::pair<const char*, const char*>;

// An initialised, idle, audio-only core with nothing of the user's mpv set-up (config,
// scripts, key bindings) and no terminal output, plus the `extra` options. `audioOutput`
// is mpv's "ao" list, "null" appended; empty picks the desktop's outputs. Null on failure.
// Made through `library`, which must outlive the handle.
mpv_handle* createMpvHandle(const MpvLibrary& library, const QString& audioOutput,
                            std::span<const MpvOption> extra = {});

}  // namespace tb::platform

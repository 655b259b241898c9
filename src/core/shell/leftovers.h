#pragma once
// Start-up tidying: a save killed half-way leaves its temporary file beside the file it
// was replacing (the file itself stays whole), and so does a killed installer. Nothing
// else ever removes those.

#include <filesystem>

namespace tb::shell {

// Removes the stale temporary files of this program in `appDir` (Config.xml,
// download.list) and in its favourites folder, whatever that folder's letter case, and
// what an installer killed half-way left in `appDir`.
// Called once at start-up, before anything is written.
void removeLeftoverFiles(const std::filesystem::path& appDir);

}  // namespace tb::shell

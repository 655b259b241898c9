#pragma once
// What an installer killed half-way leaves in the program folder: the new program file and
// Config.xml it writes beside the old ones before renaming them over (".Tonebrook.setup."
// pid, ".Config.xml.setup." pid, and "Config.xml.setup." pid from older installers). Its
// own clean-up runs only when it ends by itself.

#include <filesystem>

namespace tb::update {

// Removes from `dir` the plain files of exactly those names whose process is gone. Links,
// folders, other users' files and files of a live process stay; no link is followed.
void removeInstallerLeftovers(const std::filesystem::path& dir);

}  // namespace tb::update

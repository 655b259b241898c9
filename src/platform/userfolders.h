#pragma once
// Per-user folders for files that other users must never reach. None of them ever falls
// back to a shared folder such as /tmp: without a home, the caller does without.

#include <filesystem>

namespace tb::platform {

// The user's home: $HOME when it is an absolute path, else the password database's entry;
// empty when neither gives one.
std::filesystem::path userHome();

// True when `dir` is a directory (not a link) owned by this user that no other user may
// enter or write.
bool isPrivateFolder(const std::filesystem::path& dir);

// `dir` made if missing and set to 0700; true when it is then a private folder.
[[nodiscard]] bool makePrivateFolder(const std::filesystem::path& dir);

}  // namespace tb::platform

#pragma once
// A fresh directory under the system temp directory, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tb::base::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-base-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory itself.
    const std::filesystem::path& path() const { return path_; }

    // A path inside the directory.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    // The created directory.
    std::filesystem::path path_;
};

}  // namespace tb::base::test

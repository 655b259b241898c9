#pragma once
// Finds the file the dynamic loader would open for a library named without a path, without
// opening it as a library: the folders of LD_LIBRARY_PATH, then the loader's cache, then the
// system's own library folders. As the loader does, a file built for another machine or word
// size is passed over; any other file of that name ends the search, even one the loader
// would then fail to load.

#include <optional>
#include <string>
#include <vector>

namespace tb::platform {

class LibrarySearch {
public:
    LibrarySearch(std::vector<std::string> firstFolders, std::string cacheFile,
                  std::vector<std::string> lastFolders);

    // This process's search: its LD_LIBRARY_PATH, /etc/ld.so.cache and the system's folders.
    static LibrarySearch ofThisProcess();

    // The file `name` resolves to, as found (links not followed); nothing when none.
    std::optional<std::string> find(const std::string& name) const;

private:
    std::optional<std::string> findInCache(const std::string& name) const;

    std::vector<std::string> firstFolders_;
    std::string cacheFile_;
    std::vector<std::string> lastFolders_;
};

}  // namespace tb::platform

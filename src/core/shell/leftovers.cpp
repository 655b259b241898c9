#include "core/shell/leftovers.h"

#include "base/files.h"
#include "core/favourites/listfolder.h"

namespace tb::shell {

void removeLeftoverFiles(const std::filesystem::path& appDir) {
    base::removeStaleTemporaries(appDir);
    base::removeStaleTemporaries(favourites::ListFolder(appDir).path());
}

}  // namespace tb::shell

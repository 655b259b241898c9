#include "core/shell/leftovers.h"

#include "base/files.h"
#include "core/favourites/listfolder.h"
#include "core/update/installerleftovers.h"

namespace tb::shell {

void removeLeftoverFiles(const std::filesystem::path& appDir) {
    base::removeStaleTemporaries(appDir);
    base::removeStaleTemporaries(favourites::ListFolder(appDir).path());
    // The program folder is the client's: what an installer killed in it left goes too.
    update::removeInstallerLeftovers(appDir);
}

}  // namespace tb::shell

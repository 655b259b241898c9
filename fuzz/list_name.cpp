// A favourites list name from wherever it comes (typed, Config.xml's `Index`, a file in
// the Mls folder): a name taken as safe names a file directly inside the folder, and one
// taken for a typed name is safe as well.

#include "core/favourites/listfolder.h"
#include "core/favourites/listname.h"
#include "fuzz/fuzzsupport.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path appDir = fuzz::scratchFolder();
    static const favourites::ListFolder folder(appDir);
    const QString name = QString::fromUtf8(fuzz::bytesOf(data, size));

    const std::filesystem::path file = folder.file(name);
    if (favourites::isSafeListName(name)) {
        fuzz::check(!file.empty(), "a safe name has a file");
        fuzz::check(file.parent_path().filename() == "Mls" && file.parent_path().parent_path() == appDir,
                    "the file lies directly in the Mls folder");
        fuzz::check(file.filename().string().size() <= 255, "the file name fits");
        fuzz::check(favourites::safeListName(name) == name, "a safe name is kept");
    } else {
        fuzz::check(favourites::safeListName(name) == QStringLiteral("默认收藏夹"),
                    "an unsafe name falls back");
    }
    if (!file.empty())
        fuzz::check(file.parent_path().parent_path() == appDir, "no name leads out of the program's folder");
    if (favourites::checkNewName({}, name) == favourites::NameProblem::None)
        fuzz::check(favourites::isSafeListName(name), "a name the user may type is safe");
    return 0;
}

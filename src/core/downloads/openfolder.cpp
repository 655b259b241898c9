/*
 * Decides what opening a task's folder does. A task that is not finished is refused. A finished
 * one shows its file when that is a regular file, and otherwise opens its folder.
 */
#include "core/downloads/openfolder.h"

#include "core/downloads/taskdata.h"

namespace tb::downloads {

FolderOpening folderOpening(const Task& task) {
    FolderOpening opening;
    if (task.state != TaskState::Finished)
        return opening;
    const auto file = taskFile(taskDir(task.taskData), task.name);
    // Set before the path check, so a task whose folder is unusable also reads as FileMissing,
    // with both paths left empty.
    opening.kind = FolderOpening::Kind::FileMissing;
    if (!file)
        return opening;
    opening.file = *file;
    opening.folder = file->parent_path();
    std::error_code ec;
    if (std::filesystem::is_regular_file(*file, ec))
        opening.kind = FolderOpening::Kind::RevealFile;
    return opening;
}

}  // namespace tb::downloads

#pragma once
// What "打开歌曲所在目录" does for the selected row: reveal a finished song's file in the
// file manager, or say why not and open its folder instead.

#include "core/downloads/downloadlistmodel.h"

#include <QString>

#include <filesystem>

namespace tb::downloads {

// The message box caption of both refusals.
inline const QString kOpenFolderCaption = QStringLiteral("打开已下载歌曲所在目录");
// The text for a row that is not finished.
inline const QString kNotFinishedText = QStringLiteral("打开目录失败：歌曲还没下载完毕!");
// The text for a finished row whose file is gone; its folder opens after the box.
inline const QString kFileMissingText = QStringLiteral("歌曲可能已被移走或删除!");

struct FolderOpening {
    enum class Kind {
        NotFinished,  // the not-finished message, nothing opens
        RevealFile,   // the file manager shows `file` selected
        FileMissing,  // the missing message, then `folder` opens (none when empty)
    };
    Kind kind = Kind::NotFinished;  // what happens
    std::filesystem::path file;     // <TaskDir>/Mywma/<name>
    std::filesystem::path folder;   // <TaskDir>/Mywma; empty when `TaskData` names no usable folder
};

// For the row `task`, looking at the disk now.
FolderOpening folderOpening(const Task& task);

}  // namespace tb::downloads

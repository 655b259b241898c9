#pragma once
// `download.list` beside the program: GBK text, CR LF line ends, one task a line, the
// bottom row first. A line is name "|" size "|" done "|" speed "|" progress "|" `TaskData`,
// six "|" in all since `TaskData` holds one.

#include "core/downloads/downloadlistmodel.h"

#include <QString>

#include <filesystem>
#include <vector>

namespace tb::downloads {

// The task a line makes. Blanks and control characters around the line go first; five
// fields are split off, each up to the next "|" (without one the field is empty and the
// rest stays), and the rest is `TaskData`. Finished when "进度" reads "100%", else waiting.
Task taskFromLine(const QString& line);

// The line of a task.
QString lineFromTask(const Task& task);

// `LoadDownloadList`: the tasks of the file, top row first; none when it cannot be read.
std::vector<Task> readTasks(const std::filesystem::path& path);

// `SaveDownloadList`: replaces the file atomically with `tasks`, bottom row first. False
// when it could not be written; the old file then stays whole.
[[nodiscard]] bool writeTasks(const std::filesystem::path& path, const std::vector<Task>& tasks);

}  // namespace tb::downloads

/*
 * Converts between download tasks and lines of download.list. readTasks and writeTasks both walk
 * the list backwards, so memory holds the top row first while the file holds the bottom row first.
 */
#include "core/downloads/downloadlistfile.h"

#include "base/files.h"
#include "core/downloads/transfertexts.h"
#include "core/shell/barfields.h"

namespace tb::downloads {

Task taskFromLine(const QString& line) {
    QStringView rest = shell::trimmedLine(line);
    QString fields[5];
    // Each cutField call takes one field off the front of rest, so after five calls rest holds
    // TaskData with its own "|" intact.
    for (QString& field : fields)
        field = shell::cutField(rest).toString();
    Task task{fields[0], fields[1], fields[2], fields[3], fields[4], rest.toString(), TaskState::Waiting};
    // The state comes only from the progress text, so a row saved mid-transfer loads as waiting.
    task.state = task.progress == kComplete ? TaskState::Finished : TaskState::Waiting;
    return task;
}

QString lineFromTask(const Task& task) {
    const QString* const fields[] = {&task.name, &task.size, &task.done, &task.speed, &task.progress};
    // Exact length: five fields each followed by one "|", then TaskData, so the reserve is never
    // outgrown.
    qsizetype length = task.taskData.size();
    for (const QString* field : fields)
        length += field->size() + 1;
    QString line;
    line.reserve(length);
    for (const QString* field : fields)
        line.append(*field).append(u'|');
    return line.append(task.taskData);
}

std::vector<Task> readTasks(const std::filesystem::path& path) {
    std::vector<Task> tasks;
    const auto lines = base::readGbkLines(path);
    if (!lines)
        return tasks;
    tasks.reserve(lines->size());
    for (auto it = lines->rbegin(); it != lines->rend(); ++it)
        tasks.push_back(taskFromLine(QString::fromStdString(*it)));
    return tasks;
}

bool writeTasks(const std::filesystem::path& path, const std::vector<Task>& tasks) {
    std::vector<std::string> lines;
    lines.reserve(tasks.size());
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it)
        lines.push_back(lineFromTask(*it).toStdString());
    return base::writeGbkLines(path, lines);
}

}  // namespace tb::downloads

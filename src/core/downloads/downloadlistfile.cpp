#include "core/downloads/downloadlistfile.h"

#include "base/files.h"
#include "base/text.h"
#include "core/downloads/transfertexts.h"

namespace tb::downloads {

Task taskFromLine(const QString& line) {
    QString rest = QString::fromStdString(std::string(base::trim(line.toStdString())));
    QString fields[5];
    for (QString& field : fields) {
        const qsizetype bar = rest.indexOf(u'|');
        if (bar < 0)
            continue;
        field = rest.left(bar);
        rest.remove(0, bar + 1);
    }
    Task task{fields[0], fields[1], fields[2], fields[3], fields[4], rest, TaskState::Waiting};
    task.state = task.progress == kComplete ? TaskState::Finished : TaskState::Waiting;
    return task;
}

QString lineFromTask(const Task& task) {
    const QChar bar = u'|';
    return task.name + bar + task.size + bar + task.done + bar + task.speed + bar + task.progress + bar +
           task.taskData;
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

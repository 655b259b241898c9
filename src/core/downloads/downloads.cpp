#include "core/downloads/downloads.h"

#include "base/files.h"
#include "core/config/hosts.h"
#include "core/downloads/downloadlistfile.h"
#include "core/downloads/taskdata.h"
#include "core/downloads/transfertexts.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <tuple>

namespace tb::downloads {

namespace {

using Clock = std::chrono::steady_clock;

// Longest time between two progress hand-overs while bytes arrive.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// Least time between two saves of the list while a transfer runs.
constexpr qint64 kSaveIntervalMs = 1000;

int64_t millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

// Everything one transfer needs, taken on the UI thread when it starts.
struct Downloads::Transfer {
    std::string url;                    // `TaskUrl`
    std::filesystem::path file;         // `TaskFile`
    ports::HttpClient* http = nullptr;  // `download_http`
    std::stop_source stop;              // asked by a stop request or the end of the program
};

Downloads::Downloads(ports::HttpClient& http, shell::Workers& workers, shell::Notices& notices,
                     const config::Hosts& hosts, std::filesystem::path listFile, QObject* parent)
    : QObject(parent),
      http_(http),
      workers_(workers),
      notices_(notices),
      hosts_(hosts),
      listFile_(std::move(listFile)),
      link_(Link::to(this)) {
    saveTimer_.setSingleShot(true);
    connect(&saveTimer_, &QTimer::timeout, this, [this] { saveProgress(); });
}

Downloads::~Downloads() {
    link_->cut();
    if (current_)
        current_->stop.request_stop();
    // At exit no one is left to tell: the file keeps what it last held.
    if (saveTimer_.isActive())
        std::ignore = save();
}

QString Downloads::statusText() const {
    return downloads::statusText(list_.rowCount());
}

void Downloads::load() {
    // A transfer writes to a row by its number: it stops before the rows are replaced,
    // and its progress is in the file before the file is read.
    stopTransfer();
    // The rows are read back from the file either way.
    if (saveTimer_.isActive())
        std::ignore = save();
    progressSaver_.flush();
    list_.setTasks(readTasks(listFile_));
}

void Downloads::stopTransfer() {
    if (!current_ || current_->stop.stop_requested())
        return;  // none runs, or its stop is under way already
    transferIdle_ = true;
    current_->stop.request_stop();
    list_.setState(list_.activeTask(), TaskState::Waiting);
}

bool Downloads::save() {
    saveTimer_.stop();
    lastSave_.start();
    // A progress save still on its way must not land after this one.
    progressSaver_.flush();
    return writeTasks(listFile_, list_.tasks());
}

void Downloads::saveProgress() {
    saveTimer_.stop();
    lastSave_.start();
    // A progress save that fails is written again by the next one.
    progressSaver_.save([file = listFile_, tasks = list_.tasks()] { std::ignore = writeTasks(file, tasks); });
}

void Downloads::saveSoon() {
    if (saveTimer_.isActive())
        return;
    if (!lastSave_.isValid() || lastSave_.elapsed() >= kSaveIntervalMs)
        saveProgress();
    else
        saveTimer_.start(int(kSaveIntervalMs - lastSave_.elapsed()));
}

void Downloads::listChanged() {
    emit statusShown(statusText());
    saveList();
}

void Downloads::saveList() {
    // The list stays as shown; the next change or progress save writes it again.
    std::ignore = save();
}

void Downloads::addTask(const std::optional<SongRow>& song, const QString& downloadDir) {
    const QString address = song ? addressOfEntry(song->entry) : QString();
    if (!address.isEmpty()) {
        Task task;
        task.name = taskName(song->singer, song->title);
        task.size = kUnknown;
        task.done = kUnknown;
        task.speed = kUnknown;
        task.progress = QStringLiteral("0%");
        task.taskData = makeTaskData(downloadDir, address);
        task.state = TaskState::Waiting;
        list_.insertTop(task);
    }
    listChanged();
}

void Downloads::startStop(int selected) {
    if (current_) {
        // A stop, whichever row was asked for: the row in transfer goes back to waiting.
        stopTransfer();
        return;
    }
    if (!list_.contains(selected))
        return;
    list_.setActiveTask(selected);
    const Task& task = list_.task(selected);
    if (task.progress == kComplete)
        return;
    const auto file = taskFile(taskDir(task.taskData), task.name);
    const auto address = taskAddress(task.taskData);
    if (!file || !address) {
        // Nothing to fetch or nowhere to put it: never a request for the bare file host.
        emit transferEnded(TransferEnd::NotStarted);
        return;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->url = taskUrl(hosts_.fileBase, *address);
    transfer->file = *file;
    transfer->http = &http_;
    current_ = transfer;
    // Busy from here on, so a start during the probe cannot begin a second transfer.
    transferIdle_ = false;
    totalBytes_ = 0;
    resumeOffset_ = 0;
    doneBytes_ = 0;
    list_.setState(selected, TaskState::Transferring);
    workers_.start([link = link_, transfer](std::stop_token stop) { run(link, transfer, stop); });
}

void Downloads::handOver(const std::shared_ptr<Link>& link, const std::shared_ptr<Transfer>& transfer,
                         std::function<void(Downloads&)> step) {
    // A step of a transfer that is no longer current, or was asked to stop, is dropped.
    link->handOver([transfer, step = std::move(step)](Downloads& d) {
        if (d.current_ == transfer && !transfer->stop.stop_requested())
            step(d);
    });
}

void Downloads::handOverEnd(const std::shared_ptr<Link>& link, const std::shared_ptr<Transfer>& transfer,
                            TransferEnd end, int64_t done) {
    link->handOver([transfer, end, done](Downloads& d) { d.finish(transfer, end, done); });
}

void Downloads::run(const std::shared_ptr<Link>& link, const std::shared_ptr<Transfer>& transfer,
                    std::stop_token stop) {
    // The end of the program stops the transfer like a stop request does.
    std::stop_callback relay(stop, [transfer] { transfer->stop.request_stop(); });
    const std::stop_token token = transfer->stop.get_token();
    const auto ended = [&](TransferEnd end, int64_t done = 0) {
        handOverEnd(link, transfer, token.stop_requested() ? TransferEnd::Stopped : end, done);
    };

    // Step 1: the folder; a failure shows when the file cannot be opened.
    std::error_code ec;
    std::filesystem::create_directories(transfer->file.parent_path(), ec);

    // Steps 2 and 3: the size probe. Without a size there is nothing sound to compare the
    // local file with, so an answer without one counts as no answer.
    ports::HttpRequest probe;
    probe.url = transfer->url;
    probe.head = true;
    const ports::HttpResponse head = transfer->http->send(probe, token);
    if (token.stop_requested())
        return ended(TransferEnd::Stopped);
    if (!head.ok || head.contentLength <= 0) {
        handOver(link, transfer, [](Downloads& d) { d.remoteFound_ = false; });
        return ended(TransferEnd::NotFound);
    }
    const int64_t total = head.contentLength;
    handOver(link, transfer, [total](Downloads& d) {
        d.remoteFound_ = true;
        d.totalBytes_ = total;
    });

    // Steps 4 and 5: resume the local file or create it.
    // Never through a link planted in the download folder, be it the song's name or the
    // "Mywma" folder's, and never waiting on a FIFO: only a regular file of our own is resumed.
    const int folder = base::openOwnFolder(transfer->file.parent_path());
    if (folder < 0)
        return ended(TransferEnd::WriteFailed);
    const std::string name = transfer->file.filename().string();
    int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    int64_t offset = 0;
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            ::close(folder);
            return ended(TransferEnd::WriteFailed);
        }
        offset = st.st_size;
        if (offset >= total) {
            ::close(fd);
            ::close(folder);
            return ended(TransferEnd::Complete, offset);
        }
    } else if (errno == ENOENT) {
        fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    ::close(folder);
    if (fd < 0 || ::lseek(fd, offset, SEEK_SET) != offset) {
        if (fd >= 0)
            ::close(fd);
        return ended(TransferEnd::WriteFailed);
    }

    // Step 6: the GET of the rest, straight into the file.
    bool writeFailed = false;
    bool overran = false;  // the body went on past the size the probe announced
    int64_t received = 0;
    ports::HttpResponse response;
    for (int attempt = 0; attempt < 2; ++attempt) {
        received = 0;
        const int64_t resumeOffset = offset;
        handOver(link, transfer, [resumeOffset](Downloads& d) {
            d.resumeOffset_ = resumeOffset;
            d.doneBytes_ = resumeOffset;
        });
        const Clock::time_point start = Clock::now();
        // The first block shows at once; later ones at most every kProgressInterval.
        Clock::time_point lastReport = start - kProgressInterval;
        const auto report = [&] {
            handOver(link, transfer, [received, ms = millisecondsSince(start)](Downloads& d) {
                d.showProgress(received, ms);
            });
        };
        ports::HttpRequest get;
        get.url = transfer->url;
        if (offset > 0)
            get.from = offset;
        // The file never grows past the announced size, however much the host sends.
        const int64_t room = total - offset;
        get.sink = [&](const char* data, size_t size) {
            const size_t take = size_t(std::min<int64_t>(int64_t(size), room - received));
            if (!writeAll(fd, data, take)) {
                writeFailed = true;
                return false;
            }
            received += int64_t(take);
            if (Clock::now() - lastReport >= kProgressInterval) {
                lastReport = Clock::now();
                report();
            }
            if (take < size) {
                overran = true;
                return false;
            }
            return true;
        };
        response = transfer->http->send(get, token);
        if (received > 0)
            report();
        // A server that ignored the range sent nothing into the file: start it afresh, so
        // the whole file never lands after the part already there.
        if (response.rangeRefused && offset > 0 && !token.stop_requested()) {
            if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
                writeFailed = true;
                break;
            }
            offset = 0;
            continue;
        }
        break;
    }

    // Step 7.
    if (::close(fd) != 0)
        writeFailed = true;
    const int64_t done = offset + received;
    if (writeFailed)
        return ended(TransferEnd::WriteFailed, done);
    // Finished only when the whole announced size is on disk; a body that ran on past it
    // was cut there, and what the probe announced is whole.
    ended((response.ok || overran) && done >= total ? TransferEnd::Finished : TransferEnd::Incomplete, done);
}

void Downloads::showProgress(int64_t received, int64_t elapsedMs) {
    const int row = list_.activeTask();
    if (!list_.contains(row))
        return;
    doneBytes_ = resumeOffset_ + received;
    Task task = list_.task(row);
    task.size = sizeText(totalBytes_);
    task.done = sizeText(doneBytes_);
    task.progress = percentText(doneBytes_, totalBytes_);
    if (elapsedMs > 0)
        task.speed = speedText(received, elapsedMs);
    list_.setTask(row, task);
    if (elapsedMs > 0)
        saveSoon();
}

void Downloads::finish(const std::shared_ptr<Transfer>& transfer, TransferEnd end, int64_t done) {
    if (current_ != transfer)
        return;
    current_.reset();
    // A stop asked for after the worker's last step: its row may be gone or moved since.
    if (transfer->stop.stop_requested())
        end = TransferEnd::Stopped;
    transferIdle_ = true;
    const int row = list_.activeTask();
    if (end != TransferEnd::Stopped && list_.contains(row)) {
        Task task = list_.task(row);
        switch (end) {
        case TransferEnd::Finished:
        case TransferEnd::Complete:
            // Stored as finished, so it loads as finished: the cells say the file is whole.
            task.state = TaskState::Finished;
            task.size = sizeText(totalBytes_);
            task.done = sizeText(std::max(done, totalBytes_));
            task.progress = kComplete;
            notices_.setPopup(
                end == TransferEnd::Finished ? QStringLiteral("下载完毕") : QStringLiteral("放弃下载"),
                task.name + QStringLiteral("已完成下载!"));
            notices_.raise(end == TransferEnd::Finished ? shell::Notice::DownloadFinished
                                                        : shell::Notice::DownloadFailed);
            break;
        default: task.state = TaskState::Waiting; break;
        }
        list_.setTask(row, task);
        if (end == TransferEnd::WriteFailed)
            emit statusShown(writeFailedText());
    }
    saveList();
    emit transferEnded(end);
}

void Downloads::deleteSelected(const QList<int>& selected) {
    if (selected.isEmpty())
        return;
    list_.deleteSelected(selected, transferIdle_);
    listChanged();
}

void Downloads::deleteFinished() {
    list_.deleteFinished();
    listChanged();
}

int Downloads::moveToTop(int row) {
    const int moved = list_.moveToTop(row);
    if (moved >= 0)
        saveList();
    return moved;
}

int Downloads::moveToBottom(int row) {
    const int moved = list_.moveToBottom(row);
    if (moved >= 0)
        saveList();
    return moved;
}

int Downloads::dragOnto(int row, int target) {
    const int moved = list_.dragOnto(row, target);
    if (moved >= 0)
        saveList();
    return moved;
}

}  // namespace tb::downloads

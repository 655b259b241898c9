#pragma once
// The installer on its way from the download to its run, held by open descriptors from
// first byte to start: the bytes that are verified are the bytes that run, whatever happens
// to the file's name meanwhile.
//
// It is written under a fresh name of its own in the program folder, owner-only and not
// executable; once written, only a read-only descriptor on the same file stays open (a
// writer would keep it from being run). It is started through that descriptor
// (/proc/<this process>/fd/<n>), never by name, and removed on every way out unless kept.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

namespace tb::update {

class InstallerFile {
public:
    // How a started installer ended.
    struct Outcome {
        enum class Kind { Exited, Killed, Abandoned } kind = Kind::Abandoned;
        int code = 0;  // the exit status, or the signal that ended it
        bool succeeded() const { return kind == Kind::Exited && code == 0; }
    };

    // A new file in `dir` (ending with "/") named `stem` + "." + random + ".part".
    // open() is false when no such file could be made.
    InstallerFile(const std::string& dir, const std::string& stem);
    ~InstallerFile();
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;

    bool open() const { return writer_ >= 0 || reader_ >= 0; }
    // Appends bytes; false on a short write.
    bool write(const char* data, std::size_t size);
    // Ends the writing: flushes, and keeps only a read-only descriptor on the same file.
    bool finishWriting();
    // Every byte of the file, read through the descriptor; nullopt on a read error.
    std::optional<std::string> contents() const;
    // Makes the file executable and gives it the name `path` (in the same folder); from
    // now on it is kept. False when it could not be made executable.
    bool keepAs(const std::string& path);
    // Removes the file now (unless kept) and closes it.
    void discard();

    // Starts the kept file through its descriptor, without arguments, in its folder; -1 when
    // it did not start. A script's "$0" names the descriptor (/proc/<pid>/fd/<n>), whose link
    // leads to the file's place ("readlink -f").
    pid_t start() const;
    // Waits for `child` to end. A stop request leaves it running on its own (Abandoned).
    static Outcome wait(pid_t child, std::stop_token stop);

private:
    std::string path_;  // its current name
    int writer_ = -1;   // while written
    int reader_ = -1;   // once written: read, run
    bool kept_ = false;
};

}  // namespace tb::update

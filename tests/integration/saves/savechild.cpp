// Saves one of the client's files in a loop, alternating two contents, until it is killed.
// Writes one byte to stdout after every completed save, so the test knows it is under way.
//   tonebrook_save_child <config|list|downloads> <program folder>

#include "savecontents.h"

#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
    using namespace tb::savetest;
    SavedFile file{};
    if (argc != 3 || !fileFromName(argv[1], file))
        return 2;
    const std::filesystem::path path = savedPath(argv[2], file);
    tb::config::ConfigDocument config;
    if (file == SavedFile::Config && !config.load(path))
        return 3;
    // The file starts as the first version; the loop begins with the second.
    for (bool second = true;; second = !second) {
        if (!saveVersion(file, path, config, second))
            return 4;
        const char saved = 's';
        if (::write(STDOUT_FILENO, &saved, 1) != 1)
            return 5;
    }
}

#pragma once
// What every fuzz target shares: a property check that stops the run, and a private
// folder for the readers that take a file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tb::fuzz {

// Prints `what` and aborts, so libFuzzer keeps the input, when `holds` is false.
void check(bool holds, const char* what);

// A folder of this process's own, made at the first call and removed at exit.
const std::filesystem::path& scratchFolder();

// Writes `bytes` to `path`, replacing it; aborts when it cannot.
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

// The bytes of the file at `path`; aborts when it cannot be read.
std::string readBytes(const std::filesystem::path& path);

// True when `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

// The input as text.
inline std::string_view bytesOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tb::fuzz

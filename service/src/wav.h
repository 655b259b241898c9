#pragma once
// RIFF WAVE framing of 16-bit mono PCM.

#include <cstdint>
#include <string>
#include <vector>

namespace tb::service {

// The 44-byte header of a PCM file whose sample data holds dataBytes bytes.
// 0xFFFFFFFF stands for "unknown", the usual mark of an endless stream.
std::string wavHeader(uint32_t dataBytes, int sampleRate);

// Header and samples (little-endian) as one file.
std::string wavFile(const std::vector<int16_t>& samples, int sampleRate);

// Samples as little-endian bytes, no header.
std::string pcmBytes(const int16_t* samples, size_t count);

}  // namespace tb::service

/*
 * Builds the canonical 44-byte RIFF/WAVE header and the little-endian sample bytes for 16-bit mono
 * PCM. wavFile joins the two into a whole file. wavHeader alone can open a stream whose length is
 * not known.
 */
#include "wav.h"

namespace tb::service {

namespace {

// Low byte first: 0x1234 is written as 0x34, 0x12.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string wavHeader(uint32_t dataBytes, int sampleRate) {
    std::string h;
    h.reserve(44);
    h += "RIFF";
    // The RIFF size counts everything after its own field, 36 header bytes plus the data: 1000
    // data bytes give 1036. The unknown mark is passed through as is, so adding 36 cannot wrap it.
    put32(h, dataBytes == 0xFFFFFFFFu ? 0xFFFFFFFFu : dataBytes + 36);
    h += "WAVEfmt ";
    put32(h, 16);  // size of the fmt chunk
    put16(h, 1);   // PCM
    put16(h, 1);   // mono
    put32(h, static_cast<uint32_t>(sampleRate));
    // At 22050 Hz this is 44100 bytes a second.
    put32(h, static_cast<uint32_t>(sampleRate) * 2);  // bytes a second
    put16(h, 2);                                      // bytes a frame
    put16(h, 16);                                     // bits a sample
    h += "data";
    put32(h, dataBytes);
    return h;
}

std::string pcmBytes(const int16_t* samples, size_t count) {
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i)
        put16(out, static_cast<uint16_t>(samples[i]));
    return out;
}

std::string wavFile(const std::vector<int16_t>& samples, int sampleRate) {
    // 1000 samples give a data size of 2000 and a file of 2044 bytes.
    return wavHeader(static_cast<uint32_t>(samples.size() * 2), sampleRate) +
           pcmBytes(samples.data(), samples.size());
}

}  // namespace tb::service

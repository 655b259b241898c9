// The client's version record (base/versionrecord.h), filled from the project version. It
// is the whole of its own section, found there by the section's name, and is marked used, so
// neither compiler nor linker drops it although no code refers to it: it is read from the
// program file, never from memory.

#ifndef TONEBROOK_VERSION_PARTS
#error "TONEBROOK_VERSION_PARTS must name the four version parts"
#endif

namespace {

struct VersionRecordBytes {
    char marker[16];         // "@TBVERSIONRECORD"
    unsigned char parts[8];  // four 16-bit parts, little endian
    unsigned char check[8];  // the parts inverted
};

constexpr unsigned kParts[4] = {TONEBROOK_VERSION_PARTS};

constexpr unsigned char low(int index) {
    return kParts[index] & 0xFF;
}
constexpr unsigned char high(int index) {
    return (kParts[index] >> 8) & 0xFF;
}
constexpr unsigned char inverted(unsigned char byte) {
    return static_cast<unsigned char>(~byte);
}

[[gnu::used, gnu::retain, gnu::section(".tonebrook_version")]] const VersionRecordBytes versionRecord = {
    {'@', 'T', 'B', 'V', 'E', 'R', 'S', 'I', 'O', 'N', 'R', 'E', 'C', 'O', 'R', 'D'},
    {low(0), high(0), low(1), high(1), low(2), high(2), low(3), high(3)},
    {inverted(low(0)), inverted(high(0)), inverted(low(1)), inverted(high(1)), inverted(low(2)),
     inverted(high(2)), inverted(low(3)), inverted(high(3))}};

}  // namespace

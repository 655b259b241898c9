/*
 * Replaces libxml2's allocator with wrappers that store each block's requested size in a header of
 * kHeader bytes just before the pointer handed out, so free and realloc can subtract exactly what
 * was added. All wrappers share the atomic counters: inUse rises and falls, peak follows its
 * maximum, and requested only grows until resetXmlCounts() and is checked against budget before
 * any growth. Because countedFree reads the header, only blocks from these wrappers may reach it,
 * which is why the counter is installed before libxml2 allocates anything.
 */
#include "unit/base/xmlmemory.h"

#include <libxml/xmlmemory.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tb::base::test {

namespace {

// Each block starts with its size; the header keeps the block's alignment.
constexpr size_t kHeader = alignof(std::max_align_t);

std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> requested{0};
std::atomic<size_t> budget{SIZE_MAX};
std::atomic<bool> exceeded{false};

// False, and the budget marked exceeded, when `size` more bytes would pass the budget.
bool withinBudget(size_t size) {
    // The bytes are counted even when the check fails, so a refused request still raises
    // requested: with budget 100 and 90 requested, asking for 20 leaves requested at 110 and marks
    // exceeded.
    if (requested.fetch_add(size) + size <= budget.load())
        return true;
    exceeded.store(true);
    return false;
}

void count(size_t added) {
    const size_t now = inUse.fetch_add(added) + added;
    size_t seen = peak.load();
    // Loops until peak holds now or another thread has stored a larger value; on failure
    // compare_exchange_weak reloads seen.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void* countedMalloc(size_t size) {
    if (!withinBudget(size))
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    count(size);
    return block + kHeader;
}

void countedFree(void* pointer) {
    if (pointer == nullptr)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    inUse.fetch_sub(size);
    std::free(block);
}

void* countedRealloc(void* pointer, size_t size) {
    if (pointer == nullptr)
        return countedMalloc(size);
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    // Only growth is charged to the budget: shrinking from 100 to 40 bytes requests nothing, while
    // growing from 40 to 100 requests 60.
    if (size > old && !withinBudget(size - old))
        return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (grown == nullptr)
        return nullptr;
    std::memcpy(grown, &size, sizeof size);
    // The counts change only after realloc succeeds; on failure the old block and the counters
    // stay as they were.
    inUse.fetch_sub(old);
    count(size);
    return grown + kHeader;
}

char* countedStrdup(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(countedMalloc(size));
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

}  // namespace

bool installXmlMemoryCounter() {
    return xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup) == 0;
}

size_t xmlBytesInUse() {
    return inUse.load();
}

size_t xmlPeakBytes() {
    return peak.load();
}

size_t xmlBytesRequested() {
    return requested.load();
}

void resetXmlCounts(size_t newBudget) {
    // The new peak starts at the bytes still held, so blocks kept from before the reset count
    // toward it.
    peak.store(inUse.load());
    requested.store(0);
    exceeded.store(false);
    budget.store(newBudget);
}

bool xmlBudgetExceeded() {
    return exceeded.load();
}

}  // namespace tb::base::test

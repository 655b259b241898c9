#pragma once
// Counts what libxml2 allocates, so a test can compare what two documents cost to parse.
// installXmlMemoryCounter() must run before anything else uses libxml2.

#include <cstddef>

namespace tb::base::test {

// Routes libxml2's allocations through the counter; false when libxml2 refused.
bool installXmlMemoryCounter();

// Bytes libxml2 holds now.
size_t xmlBytesInUse();

// The most bytes libxml2 held at once since the last resetXmlCounts().
size_t xmlPeakBytes();

// Bytes libxml2 asked for in all since the last resetXmlCounts(): the work a parse did.
size_t xmlBytesRequested();

// Starts a new peak at what is held now and a new count of bytes requested. From now on
// an allocation that would take the bytes requested past `budget` fails, so a parse that
// would run away stops early (libxml2 then refuses the document).
void resetXmlCounts(size_t budget);

// True when an allocation failed for the budget since the last resetXmlCounts().
bool xmlBudgetExceeded();

}  // namespace tb::base::test

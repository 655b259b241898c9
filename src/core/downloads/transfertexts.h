#pragma once
// The texts of the downloads section: size, progress and speed cells, and the status line.

#include <QString>

#include <cstdint>

namespace tb::downloads {

// "未知": a cell whose value is not known yet.
inline const QString kUnknown = QStringLiteral("未知");
// "100%": the progress cell of a finished task.
inline const QString kComplete = QStringLiteral("100%");

// Size text of a byte count: MB from 1048576 bytes on, else KB; two decimals at most,
// halves to the even hundredth, no trailing zeros ("3.3MB", "500KB", "0.98KB").
QString sizeText(int64_t bytes);

// Progress text: the whole percentage of `done` in `total`, truncated, and "%". Sizes are
// 64-bit, so a large file never wraps; a total of 0 or less reads "0%".
QString percentText(int64_t done, int64_t total);

// Speed text: `bytes` over `ms` milliseconds in kilobytes a second, "0.00" and "KB".
// `ms` must be above 0.
QString speedText(int64_t bytes, int64_t ms);

// The downloads status text for `count` tasks.
QString statusText(int count);

// The line shown while the credit check waits for the service.
QString tallyWaitText();

// The line shown when the task's file cannot be written (full disk, read-only folder).
QString writeFailedText();

}  // namespace tb::downloads

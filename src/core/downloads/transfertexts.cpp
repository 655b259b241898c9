/*
 * Formats the size, progress and speed cells and the fixed status lines of the downloads section.
 */
#include "core/downloads/transfertexts.h"

#include <cmath>

namespace tb::downloads {

namespace {

constexpr int64_t kMegabyte = 1048576;

// Hundredths as the shortest decimal: 330 -> "3.3", 50000 -> "500", 98 -> "0.98".
QString hundredths(int64_t n) {
    // Example 98: the whole part is 0, and fraction 98 adds ".9" and then "8". For 330, fraction
    // 30 stops after ".3".
    QString text = QString::number(n / 100);
    const int64_t fraction = n % 100;
    if (fraction == 0)
        return text;
    text += u'.';
    text += QLatin1Char(char('0' + fraction / 10));
    if (fraction % 10 != 0)
        text += QLatin1Char(char('0' + fraction % 10));
    return text;
}

}  // namespace

QString sizeText(int64_t bytes) {
    // Example: 3460300 bytes is at least 1048576, so value is about 3.29999 MB, n rounds to 330,
    // and the text is "3.3MB".
    const bool mega = bytes >= kMegabyte;
    const double value = double(bytes) / 1024.0 / (mega ? 1024.0 : 1.0);
    // The default rounding mode rounds halves to even.
    const auto n = static_cast<int64_t>(std::nearbyint(value * 100.0));
    return hundredths(n) + (mega ? QStringLiteral("MB") : QStringLiteral("KB"));
}

QString percentText(int64_t done, int64_t total) {
    // Zero or negative figures return here, before the division, so total is above 0 whenever it
    // divides.
    if (total <= 0 || done <= 0)
        return QStringLiteral("0%");
    // In 128 bits, so no size can overflow the product.
    const auto percent = static_cast<int64_t>(static_cast<__int128>(done) * 100 / total);
    return QString::number(percent) + u'%';
}

QString speedText(int64_t bytes, int64_t ms) {
    // Example: 2048 bytes in 1000 ms gives 2.00KB.
    const double kb = double(bytes) / double(ms) * 1000.0 / 1024.0;
    return QString::number(kb, 'f', 2) + QStringLiteral("KB");
}

QString statusText(int count) {
    return QStringLiteral("　[下载管理] : 共有") + QString::number(count) + QStringLiteral("首下载歌曲");
}

QString tallyWaitText() {
    return QStringLiteral("　[下载管理] : 正在查询您的星钻，请稍候...");
}

QString writeFailedText() {
    return QStringLiteral("　[下载管理] : 无法写入歌曲文件，磁盘已满或下载目录不可写，任务已停止");
}

}  // namespace tb::downloads

// The greeting popup of a login and the holiday table behind it.

#include "core/config/login.h"

#include <gtest/gtest.h>

namespace tb::config {
namespace {

// A local date and time on the whole minute, with seconds at zero.
QDateTime at(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// On a day that has a holiday text, that text comes first, then CRLF, then the date as yyyy/MM/dd,
// the time with hour and minute, the welcome with the user name, and the greeting for the hour
// band.
TEST(Greeting, WholeTextOnAHoliday) {
    EXPECT_EQ(greeting(QStringLiteral("abc"), at(2006, 5, 2, 8, 30)),
              QStringLiteral("国际劳动节快乐!\r\n2006/05/02,08点30分欢迎您:abc早上好!"));
}

// Without a holiday text the CRLF is still there, so the date line starts with a line end.
TEST(Greeting, OnAnOrdinaryDayTheTextBeginsWithTheLineEnd) {
    EXPECT_EQ(greeting(QStringLiteral("用户"), at(2007, 10, 30, 21, 5)),
              QStringLiteral("\r\n2007/10/30,21点05分欢迎您:用户晚上好!"));
}

// Each band starts on a full hour and runs to minute 59 of the hour before the next band: six
// bands of 6, 3, 3, 3, 3 and 6 hours.
TEST(Greeting, HourBandsAtTheirEdges) {
    const struct {
        int hour;
        int minute;
        const char* expected;
    } cases[] = {
        {0, 0, "凌晨好!"},  {5, 59, "凌晨好!"},  {6, 0, "早上好!"},  {8, 59, "早上好!"},
        {9, 0, "上午好!"},  {11, 59, "上午好!"}, {12, 0, "中午好!"}, {14, 59, "中午好!"},
        {15, 0, "下午好!"}, {17, 59, "下午好!"}, {18, 0, "晚上好!"}, {23, 59, "晚上好!"},
    };
    // Only the tail is checked in this loop; the full comparisons below show that March 1 carries
    // no holiday text.
    for (const auto& c : cases) {
        const QString text = greeting(QStringLiteral("abc"), at(2006, 3, 1, c.hour, c.minute));
        EXPECT_TRUE(text.endsWith(QStringLiteral("欢迎您:abc") + QString::fromUtf8(c.expected)))
            << c.hour << ":" << c.minute << " " << text.toStdString();
    }
    // Whole texts on both sides of the first edge and at the start of the evening band, showing
    // the two-digit zero padding of hour and minute.
    EXPECT_EQ(greeting(QStringLiteral("abc"), at(2006, 3, 1, 5, 59)),
              QStringLiteral("\r\n2006/03/01,05点59分欢迎您:abc凌晨好!"));
    EXPECT_EQ(greeting(QStringLiteral("abc"), at(2006, 3, 1, 6, 0)),
              QStringLiteral("\r\n2006/03/01,06点00分欢迎您:abc早上好!"));
    EXPECT_EQ(greeting(QStringLiteral("abc"), at(2006, 3, 1, 18, 0)),
              QStringLiteral("\r\n2006/03/01,18点00分欢迎您:abc晚上好!"));
}

// Looked up by month and day only: multi-day holidays, days right next to a holiday that have
// none, and the year's last day.
TEST(HolidayText, SpotChecks) {
    const struct {
        int month;
        int day;
        const char* text;
    } cases[] = {
        {1, 1, "新年快乐!"},
        {1, 2, "国际黑人节快乐!"},
        {3, 3, "学Ostrid纪念日!"},
        {4, 30, ""},
        {5, 1, "国际劳动节快乐!"},
        {5, 2, "国际劳动节快乐!"},
        {5, 3, "国际劳动节快乐!"},
        {5, 4, "中国青年节快乐!"},
        {7, 1, "香港回归/建党日!"},
        {9, 30, ""},
        {10, 1, "国庆节快乐!"},
        {10, 2, "国庆节快乐!"},
        {10, 3, "国庆节快乐!"},
        {10, 4, "世界动物日!"},
        {10, 30, ""},
        {10, 31, "万圣节快乐!"},
        {12, 26, "Quendor诞辰!"},
        {12, 29, "国际生物多样性日!"},
        {12, 31, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holidayText(c.month, c.day), QString::fromUtf8(c.text)) << c.month << "/" << c.day;
}

// Walks every day of a leap year, so February 29 is looked up too.
TEST(HolidayText, SixtyFourTextsOverSixtyEightDays) {
    int days = 0;
    QStringList texts;
    for (QDate d(2008, 1, 1); d.year() == 2008; d = d.addDays(1)) {
        const QString text = holidayText(d.month(), d.day());
        if (text.isEmpty())
            continue;
        ++days;
        EXPECT_TRUE(text.endsWith(u'!')) << text.toStdString();
        // A text that repeats over several days is counted once, which is how 68 days yield 64
        // distinct texts.
        if (!texts.contains(text))
            texts << text;
    }
    EXPECT_EQ(days, 68);
    EXPECT_EQ(texts.size(), 64);
}

}  // namespace
}  // namespace tb::config

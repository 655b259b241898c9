// Splitting the presence answer into the statistics and the message line.

#include "core/config/presence.h"

#include "base/gbk.h"

#include <gtest/gtest.h>

namespace tb::config {
namespace {

using Split = std::optional<std::pair<QString, QString>>;

Split split(const std::string& utf8) {
    return splitPresence(QByteArray::fromStdString(base::toGbk(utf8)));
}

Split parts(const char* statistics, const char* message) {
    return std::make_pair(QString::fromUtf8(statistics), QString::fromUtf8(message));
}

TEST(SplitPresence, Table) {
    const struct {
        std::string answer;
        Split expected;
    } cases[] = {
        {"A|||B", parts("A", "B")},     {"A|||", parts("A", "")},
        {"|||B", parts("", "B")},       {"A|||B|||C", parts("A", "B|||C")},
        {"A||B", std::nullopt},         {"", std::nullopt},
        {"A B", std::nullopt},          {" \r\n\tA ||| B \r\n", parts("A ", " B")},
        {"A|||  \r\n", parts("A", "")}, {"在线 12 人|||欢迎光临", parts("在线 12 人", "欢迎光临")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.answer), c.expected) << '"' << c.answer << '"';
}

TEST(SplitPresence, AByteOfAGbkCharacterIsNoSeparator) {
    // "億" is 0x83 0x7C in GBK: its second byte is "|", yet no separator is formed.
    const std::string bytes = base::toGbk("億") + "||x";
    ASSERT_EQ(static_cast<unsigned char>(bytes[1]), 0x7C);
    EXPECT_EQ(splitPresence(QByteArray::fromStdString(bytes)), std::nullopt);
}

}  // namespace
}  // namespace tb::config

#include "failurerun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tb::playback {

void expectFailureRun(const std::vector<int>& started, const std::vector<QString>& texts, bool inOrder,
                      bool thirdPlays) {
    ASSERT_FALSE(started.empty());
    if (inOrder) {
        EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    }
    if (thirdPlays) {
        EXPECT_EQ(started.back(), 2);
        EXPECT_EQ(std::count(started.begin(), started.end(), 2), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("连接失败")),
                  std::ptrdiff_t(started.size() - 1));
    } else {
        EXPECT_EQ(std::set<int>(started.begin(), started.end()).size(), 3u);
        EXPECT_LT(started.size(), 6u);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "连接失败");
    }
}

}  // namespace tb::playback

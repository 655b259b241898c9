/*
 * Formats the presence message line. It writes the local hour and minute in brackets, then one of
 * six fixed messages chosen by the count of whole minutes since the epoch, so the messages cycle
 * one per minute.
 */
#include "bulletin.h"

#include <array>
#include <cstdio>

namespace tb::service {

namespace {

// Taken in turn, one a minute.
constexpr std::array kMessages = {
    "欢迎来到Lyrafon音乐天地，祝您收听愉快！",        "新歌速递：新歌栏目每周更新，快去听听吧。",
    "电台全天播放，想听歌又不想挑歌，就打开电台吧。", "传情信息台：把一首好歌送给远方的朋友。",
    "排行榜天天在变，您喜欢的歌上榜了吗？",           "夜深了，听一首轻柔的曲子，早点休息哦。",
};

}  // namespace

std::string bulletinLine(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char clock[16];
    std::snprintf(clock, sizeof clock, "[%02d:%02d] ", local.tm_hour, local.tm_min);
    const auto minute = static_cast<unsigned long long>(when / 60);
    return clock + std::string(kMessages[minute % kMessages.size()]);
}

}  // namespace tb::service

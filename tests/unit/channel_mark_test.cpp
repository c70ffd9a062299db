// The mark that names a program's channel inside the program file, which packaging reads back.

#include "app/channel_mark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// The mark exactly as it lies in the program, its closing NUL included.
template <std::int32_t Channel>
std::string MarkBytes() {
    constexpr auto mark = ChannelMarkText<Channel>();
    return std::string(mark.text, sizeof mark.text);
}

constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();

TEST(ChannelMarkTest, SpellsTheChannelInDecimalAfterThePrefixAndEndsWithNul) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {MarkBytes<67>(), "TESSARIN-CHANNEL:67\0"s},
        {MarkBytes<0>(), "TESSARIN-CHANNEL:0\0"s},
        {MarkBytes<7>(), "TESSARIN-CHANNEL:7\0"s},
        {MarkBytes<10>(), "TESSARIN-CHANNEL:10\0"s},
        {MarkBytes<974>(), "TESSARIN-CHANNEL:974\0"s},
        {MarkBytes<8110>(), "TESSARIN-CHANNEL:8110\0"s},
        {MarkBytes<-5>(), "TESSARIN-CHANNEL:-5\0"s},
        {MarkBytes<-40>(), "TESSARIN-CHANNEL:-40\0"s},
        {MarkBytes<Max>(), "TESSARIN-CHANNEL:2147483647\0"s},
        {MarkBytes<Min>(), "TESSARIN-CHANNEL:-2147483648\0"s},
    };
    for (const auto& [mark, expected] : cases) EXPECT_EQ(mark, expected);
}

// The mark is written while compiling: the program never computes it.
static_assert(std::string_view(ChannelMarkText<974>().text) == "TESSARIN-CHANNEL:974");
static_assert(sizeof ChannelMarkText<Min>().text == sizeof "TESSARIN-CHANNEL:-2147483648");

}  // namespace

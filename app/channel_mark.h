#pragma once

#include <cstddef>
#include <cstdint>

// The text that names a program's channel inside the program file: "TESSARIN-CHANNEL:67"
// followed by a NUL. Packaging finds it there (`grep -a`) to check that a package holds the
// program built for its channel; the program itself never reads it.
//
// Every channel's program compiles this header on its own, so it stays free of the standard
// library's heavier headers.
inline constexpr char ChannelMarkPrefix[] = "TESSARIN-CHANNEL:";

namespace channel_mark_detail {

// Decimal digits of the number's magnitude, counted without negating it (which overflows for the
// smallest 32-bit number).
constexpr std::size_t DigitCount(std::int32_t number) {
    std::size_t count = 1;
    while (number / 10 != 0) {
        number /= 10;
        ++count;
    }
    return count;
}

constexpr std::size_t MarkSize(std::int32_t channel) {
    return sizeof ChannelMarkPrefix - 1 + (channel < 0 ? 1 : 0) + DigitCount(channel) + 1;
}

}  // namespace channel_mark_detail

template <std::size_t Size>
struct ChannelMark {
    char text[Size];
};

// The mark of `Channel`, written out while compiling so that it is the very number the program
// was built with, whatever way the build spelled it.
template <std::int32_t Channel>
constexpr ChannelMark<channel_mark_detail::MarkSize(Channel)> ChannelMarkText() {
    ChannelMark<channel_mark_detail::MarkSize(Channel)> mark{};
    std::size_t at = 0;
    for (std::size_t i = 0; ChannelMarkPrefix[i] != '\0'; ++i)
        mark.text[at++] = ChannelMarkPrefix[i];
    if (Channel < 0) mark.text[at++] = '-';
    // The digits from the last one back; the remainder is negative for a negative channel.
    at += channel_mark_detail::DigitCount(Channel);
    mark.text[at] = '\0';
    std::int32_t rest = Channel;
    do {
        const std::int32_t digit = rest % 10;
        mark.text[--at] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
        rest /= 10;
    } while (rest != 0);
    return mark;
}

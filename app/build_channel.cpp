// What makes a program the program of one channel: its channel number, and the mark that names
// that number inside the program file.

#include "app/build_channel.h"

#include "app/channel_mark.h"

#ifndef TESSARIN_CHANNEL_ID
#error "TESSARIN_CHANNEL_ID must name the build's channel"
#endif

extern const std::int32_t BuildChannelId = TESSARIN_CHANNEL_ID;

namespace {
// Nothing refers to the mark, so it is kept on purpose: packaging reads it back from the file.
[[gnu::used]] constexpr auto ChannelMark = ChannelMarkText<TESSARIN_CHANNEL_ID>();
}  // namespace

#pragma once

#include <cstdint>

// The channel this program was built for. It is defined in build_channel.cpp, the one source
// file each channel's program compiles on its own, so that a program for another channel is a
// small compile and a link rather than a rebuild.
extern const std::int32_t BuildChannelId;

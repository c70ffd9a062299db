#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "channel/table_parser.h"

namespace channel {

// Whether `text` is a channel number as the build takes CHANNEL_ID (cmake/channel_number.cmake):
// a whole number in decimal, '-' its only sign, without leading zeros ("0" but not "-0"). The
// build writes the number into the program's source as it is given, where "010" would be octal.
// Any length passes: a number outside the 32-bit range is in no table, which is the message.
bool IsChannelNumber(std::string_view text);

struct ChannelSelection {
    std::vector<ParsedRow> rows;        // in the table's order; empty when anything is refused
    std::vector<std::string> refusals;  // one message per refused name, in the names' order

    bool ok() const { return refusals.empty(); }
};

// The rows of a table that a list of channel names asks for, as the packaging asks for them on
// its command line: every row when no name is given. A name that is not a channel number, a
// channel the table lacks and a channel named twice are refused, all of them at once, so that
// the whole list can be corrected in one go. `tableName` names the table in the messages.
ChannelSelection SelectChannels(const std::vector<ParsedRow>& rows,
                                const std::vector<std::string>& names, std::string_view tableName);

}  // namespace channel

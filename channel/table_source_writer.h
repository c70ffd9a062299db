#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "channel/table_parser.h"

namespace channel {

// A C++ narrow string literal, quotes included, whose bytes are exactly `text`. Anything outside
// printable ASCII becomes a three-digit octal escape: unlike \x, it cannot swallow a following
// digit, and the output does not depend on the compiler's source character set.
std::string CppStringLiteral(std::string_view text);

// The C++ source that defines channel::ChannelTable() over `rows`, sorted by key. The keys must
// be unique, which ParseChannelTable guarantees. `tableName` goes into the header comment only.
std::string ChannelTableSource(std::vector<ParsedRow> rows, std::string_view tableName);

}  // namespace channel

#pragma once

#include <string>
#include <string_view>

namespace text {

// `ascii` with A-Z in lower case and every other byte as it was: schemes, header names and
// parameters compare without regard to case, and only in ASCII.
std::string AsciiLower(std::string_view ascii);

}  // namespace text

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace browser::navigation {

// The scheme of an address in lower case: what stands before its first ":" when that is a
// letter followed by letters, digits, "+", "-" and "."; nothing otherwise. The address is read
// as written: see WrittenAddress for one that a page wrote.
std::optional<std::string> AddressScheme(std::string_view address);

// An address that a page wrote, as every browser reads it before anything else: without the
// blanks and control characters around it, and without the tabs and line breaks inside it.
// " fi\tle:///x" is a file address to a browser, so it is one to the program too.
std::string WrittenAddress(std::string_view address);

}  // namespace browser::navigation

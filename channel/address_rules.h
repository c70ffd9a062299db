#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace channel {

// Addresses end up inside a pop-up script's string literal and on a shell command line. Rather
// than quote them correctly for both, the table only admits printable ASCII that needs no
// quoting in either: no whitespace and none of these.
inline constexpr std::string_view ForbiddenAddressCharacters = "'\"\\<>`";

struct AddressFault {
    std::size_t offset;  // byte offset of the offending character within the address
    std::string message;
};

// The first character that may not appear in an address, if any.
std::optional<AddressFault> FindAddressFault(std::string_view address);

// The rule in words, for messages: which characters an address may hold.
std::string AddressRuleText();

// An address given on its own rather than in a table (a build setting, say), checked by the same
// rule: "LABEL: error: column N: what is wrong" and the rule, or nothing when it keeps the rule.
// Columns count characters from 1; everything before the fault is ASCII, so they count bytes too.
std::optional<std::string> LoneAddressError(std::string_view label, std::string_view address);

}  // namespace channel

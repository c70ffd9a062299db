#pragma once

#include <string_view>

namespace core {

// Whether the typed text confirms the cache clearing: its lower-case form, in the user's
// locale, is "yes" (so YES, Yes and yEs confirm; " yes" and "yes " do not).
bool ConfirmsClearing(std::string_view utf8);

// The number of characters (code points) in UTF-8 text.
int CharacterCount(std::string_view utf8);

}  // namespace core

#pragma once

#include <string>
#include <string_view>

// A page's rule for the Referer of what it sends, as its Referrer-Policy header or its
// <meta name="referrer"> states it.
namespace browser::navigation {

// Where a rule is stated: a meta tag also takes the old words for some rules ("never",
// "always"...), and holds one word where the header holds a list.
enum class PolicySource { Header, MetaTag };

// The rule `text` states, as its one name ("no-referrer", "strict-origin"...); empty when it
// states none the engines know. In a header's list the last rule known wins, so that a page
// can name a newer one first and an older one for browsers that lack it.
std::string ReadReferrerPolicy(std::string_view text, PolicySource source);

}  // namespace browser::navigation

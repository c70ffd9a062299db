#include "browser/navigation/referrer_policy.h"

#include <gtest/gtest.h>

namespace {

using browser::navigation::PolicySource;
using browser::navigation::ReadReferrerPolicy;

TEST(ReferrerPolicy, APageStatesItsRuleByItsNameOrNotAtAll) {
    struct Case {
        const char* text;
        PolicySource source;
        const char* rule;
    };
    const Case cases[] = {
        {"no-referrer", PolicySource::Header, "no-referrer"},
        {" Strict-Origin\t", PolicySource::Header, "strict-origin"},
        // The last rule known wins in a header's list; unknown ones are passed over.
        {"no-referrer, unsafe-url", PolicySource::Header, "unsafe-url"},
        {"origin, some-future-rule", PolicySource::Header, "origin"},
        {"some-future-rule", PolicySource::Header, ""},
        {"", PolicySource::Header, ""},
        {",,", PolicySource::Header, ""},
        // The old words hold in a meta tag only, which states one rule.
        {"never", PolicySource::MetaTag, "no-referrer"},
        {"always", PolicySource::MetaTag, "unsafe-url"},
        {"default", PolicySource::MetaTag, "strict-origin-when-cross-origin"},
        {"origin-when-crossorigin", PolicySource::MetaTag, "origin-when-cross-origin"},
        {"never", PolicySource::Header, ""},
        {"origin, same-origin", PolicySource::MetaTag, ""},
        {"same-origin", PolicySource::MetaTag, "same-origin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadReferrerPolicy(c.text, c.source), c.rule);
    }
}

}  // namespace

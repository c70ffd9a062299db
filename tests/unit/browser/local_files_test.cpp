/*
 * Checks that an address counts as a local file by its scheme alone, in any letter case and after
 * leading blanks.
 */
#include "browser/navigation/local_files.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalFiles, OnlyFileAddressesAreLocal) {
    // "file:" with nothing after it already counts, while "file:" further inside another address
    // does not.
    const struct {
        const char* url;
        bool local;
    } cases[] = {
        {"file:///etc/passwd", true},
        {"FILE:///etc/passwd", true},
        {"File:/etc/hostname", true},
        {"  file:///home/", true},
        {"\tfile:///home/", true},
        {"file:", true},
        {"http://file.example/", false},
        {"https://a.example/file:///etc", false},
        {"about:blank", false},
        {"client://loadgame|http://g/", false},
        {"fil", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browser::navigation::IsLocalFileAddress(c.url), c.local) << c.url;
    }
}

}  // namespace

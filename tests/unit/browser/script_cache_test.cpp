#include "browser/webkit/route/script_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "text/ascii_text.h"

namespace {

using browser::route::CachedScript;
using browser::route::FreshnessLifetime;
using browser::route::HeaderOf;
using browser::route::ParseHttpDate;
using browser::route::RequestBypassesCache;
using browser::route::ScriptCache;
using std::chrono::seconds;
using std::chrono::system_clock;
using text::AsciiLower;

using Headers = std::map<std::string, std::string>;

HeaderOf Reader(const Headers& headers) {
    return [&headers](std::string_view name) -> std::optional<std::string> {
        for (const auto& [key, value] : headers) {
            if (text::AsciiLower(key) == text::AsciiLower(name)) return value;
        }
        return std::nullopt;
    };
}

// Sun, 06 Nov 1994 08:49:37 GMT, the moment every response below was served and received.
const system_clock::time_point Served = system_clock::from_time_t(784111777);
const char* const ServedDate = "Sun, 06 Nov 1994 08:49:37 GMT";

TEST(ScriptCache, HttpDatesAreReadOnlyInTheirOneForm) {
    EXPECT_EQ(ParseHttpDate(ServedDate), Served);
    EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), system_clock::from_time_t(0));
    EXPECT_EQ(ParseHttpDate("Tue, 29 Feb 2000 23:59:59 GMT"), system_clock::from_time_t(951868799));
    for (const char* bad : {"", "0", "-1", "Sunday, 06-Nov-94 08:49:37 GMT",
                            "Sun Nov  6 08:49:37 1994", "Sun, 06 Nov 1994 08:49:37 UTC",
                            "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Foo 1994 08:49:37 GMT",
                            "Sun, 06 Nov 1994 24:49:37 GMT", "Sun, 0x Nov 1994 08:49:37 GMT"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseHttpDate(bad));
    }
}

TEST(ScriptCache, TheServerSaysHowLongAResponseStaysFresh) {
    struct Case {
        const char* what;
        int status;
        Headers headers;
        long long fresh;  // seconds
    };
    const Case cases[] = {
        {"max-age", 200, {{"Cache-Control", "max-age=600"}}, 600},
        {"max-age among others, any case",
         200,
         {{"cache-control", "public, MAX-AGE=60, immutable"}},
         60},
        {"private is fine for one player", 200, {{"Cache-Control", "private, max-age=60"}}, 60},
        {"quoted max-age", 200, {{"Cache-Control", "max-age=\"30\""}}, 30},
        {"the first max-age wins", 200, {{"Cache-Control", "max-age=10, max-age=99"}}, 10},
        {"a max-age that is no number", 200, {{"Cache-Control", "max-age=soon"}}, 0},
        {"a negative max-age", 200, {{"Cache-Control", "max-age=-5"}}, 0},
        {"max-age zero", 200, {{"Cache-Control", "max-age=0"}}, 0},
        {"a huge max-age is a year",
         200,
         {{"Cache-Control", "max-age=99999999999999999999"}},
         365LL * 24 * 3600},
        {"max-age over Expires",
         200,
         {{"Cache-Control", "max-age=5"},
          {"Date", ServedDate},
          {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}},
         5},
        {"no-store", 200, {{"Cache-Control", "no-store, max-age=600"}}, 0},
        {"no-cache: we cannot revalidate", 200, {{"Cache-Control", "no-cache, max-age=600"}}, 0},
        {"no-cache with fields",
         200,
         {{"Cache-Control", "no-cache=\"Set-Cookie\", max-age=60"}},
         0},
        {"Pragma without Cache-Control",
         200,
         {{"Pragma", "no-cache"},
          {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"},
          {"Date", ServedDate}},
         0},
        {"Cache-Control over Pragma",
         200,
         {{"Pragma", "no-cache"}, {"Cache-Control", "max-age=9"}},
         9},
        {"Expires an hour after Date",
         200,
         {{"Date", ServedDate}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}},
         3600},
        {"Expires without Date: from arrival",
         200,
         {{"Expires", "Sun, 06 Nov 1994 08:50:37 GMT"}},
         60},
        {"Expires in the past",
         200,
         {{"Date", ServedDate}, {"Expires", "Sun, 06 Nov 1994 07:49:37 GMT"}},
         0},
        {"Expires that is no date", 200, {{"Date", ServedDate}, {"Expires", "0"}}, 0},
        {"Last-Modified ten days before: a day at most",
         200,
         {{"Date", ServedDate}, {"Last-Modified", "Sun, 27 Oct 1994 08:49:37 GMT"}},
         86400},
        {"Last-Modified 1000 s before: a tenth",
         200,
         {{"Date", ServedDate}, {"Last-Modified", "Sun, 06 Nov 1994 08:33:00 GMT"}},
         99},
        {"Last-Modified after Date",
         200,
         {{"Date", ServedDate}, {"Last-Modified", "Mon, 07 Nov 1994 08:49:37 GMT"}},
         0},
        {"only an ETag: nothing without revalidation", 200, {{"ETag", "\"v1\""}}, 0},
        {"nothing at all", 200, {}, 0},
        {"Age counts against max-age",
         200,
         {{"Cache-Control", "max-age=600"}, {"Age", "100"}},
         500},
        {"older than max-age", 200, {{"Cache-Control", "max-age=60"}, {"Age", "100"}}, 0},
        {"Vary on the cookies",
         200,
         {{"Cache-Control", "max-age=60"}, {"Vary", "Origin, Cookie"}},
         0},
        {"Vary on everything", 200, {{"Cache-Control", "max-age=60"}, {"Vary", "*"}}, 0},
        {"Vary on what our fetch never changes",
         200,
         {{"Cache-Control", "max-age=60"}, {"Vary", "Accept-Encoding, Origin"}},
         60},
        {"not 200", 404, {{"Cache-Control", "max-age=600"}}, 0},
        {"a partial answer", 206, {{"Cache-Control", "max-age=600"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FreshnessLifetime(c.status, Reader(c.headers), Served), seconds(c.fresh));
    }
}

TEST(ScriptCache, AResponseThatTookTimeToArriveIsThatMuchOlder) {
    const Headers headers = {{"Cache-Control", "max-age=600"}, {"Date", ServedDate}};
    EXPECT_EQ(FreshnessLifetime(200, Reader(headers), Served + seconds(50)), seconds(550));
    // A server clock ahead of ours makes it no younger than max-age.
    EXPECT_EQ(FreshnessLifetime(200, Reader(headers), Served - seconds(50)), seconds(600));
}

TEST(ScriptCache, AReloadThatBypassesCachesIsSeen) {
    const std::pair<Headers, bool> cases[] = {
        {{}, false},
        {{{"Cache-Control", "max-age=0"}}, false},
        {{{"Cache-Control", "no-cache"}}, true},
        {{{"Cache-Control", "No-Store"}}, true},
        {{{"Pragma", "no-cache"}}, true},
        {{{"Pragma", "no-cache"}, {"Cache-Control", "max-age=0"}}, false},
    };
    for (const auto& [headers, bypass] : cases) {
        EXPECT_EQ(RequestBypassesCache(Reader(headers)), bypass);
    }
}

const browser::route::CacheKey Cookies{browser::route::Credentials::SiteCookies, "http://p"};

CachedScript Script(std::size_t size, char fill = 'x') {
    return CachedScript{200, {{"Content-Type", "text/javascript"}}, std::string(size, fill)};
}

TEST(ScriptCache, ACopyIsGivenWhileFreshAndDroppedAfter) {
    ScriptCache cache(1000);
    const ScriptCache::Clock::time_point now{};
    cache.Keep("http://p/a.js?v=1", Cookies, Script(10, 'a'), seconds(60), now);
    const CachedScript* found = cache.Find("http://p/a.js?v=1", Cookies, now + seconds(59));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, Script(10, 'a'));
    // The fragment is the page's; the query is the file's.
    EXPECT_TRUE(cache.Find("http://p/a.js?v=1#top", Cookies, now));
    EXPECT_FALSE(cache.Find("http://p/a.js?v=2", Cookies, now));
    EXPECT_FALSE(cache.Find("https://p/a.js?v=1", Cookies, now));
    // An answer made with the site's cookies is not one made without them, nor one made for the
    // pages of another site.
    EXPECT_FALSE(
        cache.Find("http://p/a.js?v=1", {browser::route::Credentials::None, "http://p"}, now));
    EXPECT_FALSE(cache.Find("http://p/a.js?v=1",
                            {browser::route::Credentials::SiteCookies, "http://q"}, now));
    EXPECT_FALSE(cache.Find("http://p/a.js?v=1", Cookies, now + seconds(60)));
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(ScriptCache, WhatWouldNotStayFreshOrIsTooBigIsNotKept) {
    ScriptCache cache(1000);
    const ScriptCache::Clock::time_point now{};
    cache.Keep("http://p/a.js", Cookies, Script(10), seconds(60), now);
    // A new answer without a lifetime replaces the old copy: it is no longer what the server says.
    cache.Keep("http://p/a.js", Cookies, Script(10), seconds(0), now);
    EXPECT_FALSE(cache.Find("http://p/a.js", Cookies, now));
    cache.Keep("http://p/big.js", Cookies, Script(251), seconds(60), now);
    EXPECT_FALSE(cache.Find("http://p/big.js", Cookies, now));
    cache.Keep("http://p/quarter.js", Cookies, Script(250), seconds(60), now);
    EXPECT_TRUE(cache.Find("http://p/quarter.js", Cookies, now));
}

TEST(ScriptCache, TheLeastRecentlyUsedGoFirstWhenFull) {
    ScriptCache cache(1000);
    const ScriptCache::Clock::time_point now{};
    for (const char* name : {"http://p/1.js", "http://p/2.js", "http://p/3.js", "http://p/4.js"}) {
        cache.Keep(name, Cookies, Script(250), seconds(60), now);
    }
    EXPECT_EQ(cache.Bytes(), 1000u);
    ASSERT_TRUE(cache.Find("http://p/1.js", Cookies, now));
    cache.Keep("http://p/5.js", Cookies, Script(200), seconds(60), now);
    EXPECT_FALSE(cache.Find("http://p/2.js", Cookies, now));
    for (const char* name : {"http://p/1.js", "http://p/3.js", "http://p/4.js", "http://p/5.js"}) {
        EXPECT_TRUE(cache.Find(name, Cookies, now)) << name;
    }
    EXPECT_EQ(cache.Bytes(), 950u);
}

TEST(ScriptCache, APurgeForgetsTheFilesOfTheHostsItNames) {
    ScriptCache cache(1000);
    const ScriptCache::Clock::time_point now{};
    cache.Keep("http://A.example:8080/a.js", Cookies, Script(10), seconds(60), now);
    cache.Keep("https://cdn.example/b.js", Cookies, Script(10), seconds(60), now);
    cache.Keep("https://cdn.example/c.js", Cookies, Script(10), seconds(60), now);
    EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example", "cdn.example"}));
    cache.Forget([](std::string_view host) { return host == "cdn.example"; });
    EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example"}));
    EXPECT_EQ(cache.Bytes(), 10u);
    EXPECT_TRUE(cache.Find("http://A.example:8080/a.js", Cookies, now));
}

}  // namespace

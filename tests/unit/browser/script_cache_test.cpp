/*
 * Checks how long a fetched script may be served without asking the server again, and how copies
 * of scripts are stored, found, evicted, revalidated and purged. The first tests hand header maps,
 * wrapped by Reader, straight to the functions that judge them. The parameterised suite then runs
 * the same behaviour over a cache with a directory and one without, and the last suite opens
 * several caches over one directory, one after another or at once, to stand for separate runs.
 * Time is an argument throughout: Keep and Revalidated are told when a response arrived, Find
 * returns stale copies too, and IsFresh judges them at a given moment.
 */
#include "browser/webkit/route/script_cache.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/glib/temp_folder.h"
#include "text/ascii_text.h"

namespace {

using browser::navigation::HeaderField;
using browser::route::CachedScript;
using browser::route::CacheKey;
using browser::route::ConditionalHeaders;
using browser::route::Credentials;
using browser::route::FreshnessLifetime;
using browser::route::HeaderOf;
using browser::route::IsFresh;
using browser::route::ParseHttpDate;
using browser::route::RequestBypassesCache;
using browser::route::ScriptCache;
using browser::route::StoredScript;
using std::chrono::seconds;
using std::chrono::system_clock;
using text::AsciiLower;
using namespace std::string_literals;

using Headers = std::map<std::string, std::string>;

// The returned function holds a reference to the map, so the map must outlive it; a temporary map
// lasts only to the end of the full expression. Names match in any case, as HTTP field names do.
// The map itself is case-sensitive, so if two keys differed only in case, the one sorted first
// would win.
HeaderOf Reader(const Headers& headers) {
    return [&headers](std::string_view name) -> std::optional<std::string> {
        for (const auto& [key, value] : headers) {
            if (text::AsciiLower(key) == text::AsciiLower(name)) return value;
        }
        // A missing header gives no value, which callers can tell from a header that is present
        // but empty.
        return std::nullopt;
    };
}

// Sun, 06 Nov 1994 08:49:37 GMT, the moment every response below was served and received.
const system_clock::time_point Served = system_clock::from_time_t(784111777);
// Must name the same moment as Served: the lifetimes expected below are differences between the
// two, and the first test checks that they agree.
const char* const ServedDate = "Sun, 06 Nov 1994 08:49:37 GMT";

TEST(ScriptCache, HttpDatesAreReadOnlyInTheirOneForm) {
    EXPECT_EQ(ParseHttpDate(ServedDate), Served);
    EXPECT_EQ(ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), system_clock::from_time_t(0));
    // The leap day of a century year, which exists because 2000 divides by 400; the last second of
    // that day is 951868799.
    EXPECT_EQ(ParseHttpDate("Tue, 29 Feb 2000 23:59:59 GMT"), system_clock::from_time_t(951868799));
    // Near misses of the accepted form: the two older HTTP date layouts, a zone other than GMT, a
    // day February lacks, an unknown month, hour 24 and a letter among the digits. They must give
    // no value at all, since a date rolled over to a neighbouring day would yield a wrong lifetime
    // without any sign of it.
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
        // What is left of the lifetime on arrival, so age is already taken off and zero means
        // stale at once.
        long long fresh;  // seconds
    };
    // The expected numbers follow from the headers. Expires at 09:49:37 against a Date of 08:49:37
    // gives 3600. Last-Modified at 08:33:00 lies 997 s before Date, and a tenth of that, cut to
    // whole seconds, is 99; a tenth of ten days is 86400. An Age of 100 leaves 500 of 600, and
    // takes 60 to 0 rather than to a negative lifetime.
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
        // The arrival time is Served, the same as Date where there is one, so no row loses time in
        // transit; the next test covers that.
        EXPECT_EQ(FreshnessLifetime(c.status, Reader(c.headers), Served), seconds(c.fresh));
    }
}

TEST(ScriptCache, AResponseThatTookTimeToArriveIsThatMuchOlder) {
    const Headers headers = {{"Cache-Control", "max-age=600"}, {"Date", ServedDate}};
    // Arriving 50 s after its Date, the response has used up 50 of its 600 s. In the opposite case
    // below the difference is -50, which must count as age 0, or the lifetime would grow to 650.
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

// The second half of the key is the site whose pages the answer was made for; a copy is found only
// when both halves match.
const CacheKey Cookies{Credentials::SiteCookies, "http://p"};

// The body is one repeated character, so tests can tell an old copy from a new one by its fill.
// Only the body counts towards the cache's size: Script(10) adds 10 to Bytes(), although it
// carries a header too.
CachedScript Script(std::size_t size, char fill = 'x') {
    return CachedScript{200, {{"Content-Type", "text/javascript"}}, std::string(size, fill)};
}

const Headers NoHeaders;
const Headers FreshForAMinute = {{"Cache-Control", "max-age=60"}};

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& file : std::filesystem::directory_iterator(directory, error)) {
        names.push_back(file.path().filename().string());
    }
    // Directories are read in no particular order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as an empty string, so callers must check for that where it
// matters. Binary mode and the stream buffer iterators keep whitespace, line ends and zero bytes
// as they are.
std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Write(const std::string& path, std::string_view contents) {
    // The stream is a temporary, so it is flushed and closed when the statement ends, and a cache
    // opened on the next line sees the whole contents. A failed write is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

// Every behaviour of the cache, on disk and in memory only.
class ScriptCacheCopies : public testing::TestWithParam<bool> {
  protected:
    // An empty path would make Cache build a memory-only cache, and the OnDisk variants would pass
    // without touching a disk. A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(directory_.path().empty()); }
    // An empty directory means memory only. In the OnDisk variant, a second call within one test
    // opens the same directory and so finds what the first cache left there.
    ScriptCache Cache(std::size_t capacity) {
        return ScriptCache(GetParam() ? directory_.path() : "", capacity);
    }
    // Kept as the server sent it at Served, for a request without headers.
    static StoredScript Keep(ScriptCache& cache, std::string_view address, CachedScript script,
                             const Headers& response = FreshForAMinute) {
        return cache.Keep(address, Cookies, Reader(NoHeaders), std::move(script), Reader(response),
                          Served);
    }
    static std::optional<StoredScript> Find(ScriptCache& cache, std::string_view address,
                                            const CacheKey& whom = Cookies) {
        // Does not look at the lifetime: a stale copy is returned as well, and it is for the test
        // to ask IsFresh.
        return cache.Find(address, whom, Reader(NoHeaders));
    }

    // GoogleTest builds a new fixture for each test and parameter, so tests do not share a folder,
    // but the rounds of a loop inside one test do.
    TempFolder directory_;
};

// Bool() runs each test twice, and the generator names the runs, so that a failure reads OnDisk or
// InMemory rather than a bare index.
INSTANTIATE_TEST_SUITE_P(ScriptCache, ScriptCacheCopies, testing::Bool(),
                         [](const auto& on) { return on.param ? "OnDisk" : "InMemory"; });

TEST_P(ScriptCacheCopies, ACopyIsFoundForItsFileAndWhomItIsForWithItsLifetime) {
    ScriptCache cache = Cache(1000);
    const StoredScript kept = Keep(cache, "http://p/a.js?v=1", Script(10, 'a'));
    // The two empty strings are the ETag and Last-Modified values this response did not have. The
    // last member keeps the response header that a later 304 without its own Cache-Control falls
    // back on.
    const StoredScript expected{
        Script(10, 'a'), "", "", Served + seconds(60), {{"Cache-Control", "max-age=60"}}};
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(Find(cache, "http://p/a.js?v=1"), expected);
    // The fragment is the page's; the query is the file's.
    EXPECT_EQ(Find(cache, "http://p/a.js?v=1#top"), expected);
    EXPECT_FALSE(Find(cache, "http://p/a.js?v=2"));
    EXPECT_FALSE(Find(cache, "https://p/a.js?v=1"));
    // An answer made with the site's cookies is not one made without them, nor one made for the
    // pages of another site.
    EXPECT_FALSE(Find(cache, "http://p/a.js?v=1", {Credentials::None, "http://p"}));
    EXPECT_FALSE(Find(cache, "http://p/a.js?v=1", {Credentials::SiteCookies, "http://q"}));
    // The end of the lifetime is exclusive: with max-age=60 the copy is fresh at second 59 and
    // stale at second 60.
    EXPECT_TRUE(IsFresh(expected, Served + seconds(59)));
    EXPECT_FALSE(IsFresh(expected, Served + seconds(60)));
    // Stale, and nothing to ask the server with: the file is fetched in full again.
    EXPECT_TRUE(ConditionalHeaders(expected).empty());
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 10u);
}

TEST_P(ScriptCacheCopies, WhatMayNotBeKeptIsNotAndDropsTheOlderCopy) {
    // Most rows carry a lifetime or an ETag that would be enough for keeping, so the refusal comes
    // from the one thing the row names. The last row is one byte over the limit: a quarter of 1000
    // is 250.
    const struct {
        const char* what;
        Headers request;
        int status;
        Headers response;
        std::size_t size;
    } cases[] = {
        {"no-store", {}, 200, {{"Cache-Control", "no-store, max-age=60"}, {"ETag", "\"1\""}}, 10},
        {"no-store asked for", {{"Cache-Control", "no-store"}}, 200, FreshForAMinute, 10},
        {"Vary on the cookies",
         {},
         200,
         {{"Cache-Control", "max-age=60"}, {"ETag", "\"1\""}, {"Vary", "Origin, cookie"}},
         10},
        {"Vary on everything", {}, 200, {{"ETag", "\"1\""}, {"Vary", "*"}}, 10},
        {"not 200", {}, 404, {{"Cache-Control", "max-age=60"}, {"ETag", "\"1\""}}, 10},
        {"neither a lifetime nor a validator", {}, 200, {{"Cache-Control", "no-cache"}}, 10},
        {"more than a quarter of the room", {}, 200, FreshForAMinute, 251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On disk this opens the directory the previous row used. It starts out empty only because
        // that row ended with its copy dropped, which the counts at the end of the round confirm.
        ScriptCache cache = Cache(1000);
        // An older, keepable copy goes in first. Were it to survive the refused answer, Find would
        // go on serving a script the server has since replaced.
        Keep(cache, "http://p/a.js", Script(10, 'o'));
        CachedScript script = Script(c.size, 'n');
        script.status = c.status;
        // What the page is given all the same.
        const StoredScript served = cache.Keep("http://p/a.js", Cookies, Reader(c.request), script,
                                               Reader(c.response), Served);
        EXPECT_EQ(served.script, script);
        EXPECT_FALSE(Find(cache, "http://p/a.js"));
        EXPECT_EQ(cache.Count(), 0u);
        EXPECT_EQ(cache.Bytes(), 0u);
    }
    ScriptCache cache = Cache(1000);
    // The limit is inclusive: exactly 250 of 1000 bytes is still kept.
    Keep(cache, "http://p/quarter.js", Script(250));
    EXPECT_TRUE(Find(cache, "http://p/quarter.js"));
}

TEST_P(ScriptCacheCopies, AStaleCopyWithAValidatorIsKeptToAskTheServerAbout) {
    const char* const Modified = "Sun, 06 Nov 1994 08:49:37 GMT";
    const struct {
        const char* what;
        Headers response;
        // Compared in order: If-None-Match stands before If-Modified-Since when the copy has both.
        // The values go back just as the server sent them, including the W/ of a weak ETag.
        std::vector<HeaderField> conditional;
    } cases[] = {
        {"an ETag alone", {{"ETag", "W/\"v1\""}}, {{"If-None-Match", "W/\"v1\""}}},
        {"modified as it was served",
         {{"Date", ServedDate}, {"Last-Modified", Modified}},
         {{"If-Modified-Since", Modified}}},
        {"no-cache with both",
         {{"Cache-Control", "no-cache"}, {"ETag", "\"v1\""}, {"Last-Modified", Modified}},
         {{"If-None-Match", "\"v1\""}, {"If-Modified-Since", Modified}}},
        {"max-age=0",
         {{"Cache-Control", "max-age=0"}, {"ETag", "\"v1\""}},
         {{"If-None-Match", "\"v1\""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptCache cache = Cache(1000);
        // Replaces the copy of the previous row, which in the OnDisk variant is still in the
        // directory under the same address and key.
        Keep(cache, "http://p/a.js", Script(10), c.response);
        const auto found = Find(cache, "http://p/a.js");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->script, Script(10));
        // All four responses have a lifetime of zero: no usable header, a Last-Modified equal to
        // Date (a tenth of 0 s), no-cache and max-age=0. The copy therefore expires at the moment
        // it arrived and is stale from then on.
        EXPECT_EQ(found->freshUntil, Served);
        EXPECT_FALSE(IsFresh(*found, Served));
        EXPECT_EQ(ConditionalHeaders(*found), c.conditional);
    }
}

TEST_P(ScriptCacheCopies, A304MakesTheCopyFreshAgainWithWhatItLacksTakenFromTheCopy) {
    const char* const Modified = "Sat, 05 Nov 1994 08:49:37 GMT";
    // 1000 s is well past the stored max-age of 60, so the copy is stale when the 304 arrives.
    // LaterDate spells the same moment, 16 min 40 s after 08:49:37, and the two must be changed
    // together.
    const auto Later = Served + seconds(1000);
    const char* const LaterDate = "Sun, 06 Nov 1994 09:06:17 GMT";
    const Headers stored = {{"Cache-Control", "max-age=60"},
                            {"Date", ServedDate},
                            {"ETag", "\"v1\""},
                            {"Last-Modified", Modified}};
    // Headers of the 304 replace those of the copy, and the copy fills in the rest. Had the copy's
    // old Date been used where the 304 has none, its age would be 1000 s and the copy would be
    // stale again at once. With Age 10, 50 of the 60 s remain. In the last row no-cache displaces
    // the stored max-age, so the lifetime ends on arrival.
    const struct {
        const char* what;
        Headers response304;
        system_clock::time_point freshUntil;
        const char* etag;
        std::vector<HeaderField> caching;
    } cases[] = {
        {"a new max-age",
         {{"Cache-Control", "max-age=600"}, {"Date", LaterDate}},
         Later + seconds(600),
         "\"v1\"",
         {{"Cache-Control", "max-age=600"}}},
        {"the copy's max-age, from the 304's Date",
         {{"Date", LaterDate}},
         Later + seconds(60),
         "\"v1\"",
         {{"Cache-Control", "max-age=60"}}},
        // Date and Age tell of the 304, not of the copy: without them it is as new as it came.
        {"neither Date nor Age",
         {},
         Later + seconds(60),
         "\"v1\"",
         {{"Cache-Control", "max-age=60"}}},
        {"its own Age",
         {{"Age", "10"}},
         Later + seconds(50),
         "\"v1\"",
         {{"Cache-Control", "max-age=60"}}},
        {"a new ETag, and to be asked about every time",
         {{"Cache-Control", "no-cache"}, {"ETag", "\"v2\""}},
         Later,
         "\"v2\"",
         {{"Cache-Control", "no-cache"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptCache cache = Cache(1000);
        Keep(cache, "http://p/a.js", Script(10), stored);
        auto found = Find(cache, "http://p/a.js");
        ASSERT_TRUE(found);
        // Guards the rows: on a copy that was still fresh, the new expiry would prove nothing
        // about revalidation.
        ASSERT_FALSE(IsFresh(*found, Later));
        const StoredScript revalidated = cache.Revalidated(
            "http://p/a.js", Cookies, Reader(NoHeaders), *found, Reader(c.response304), Later);
        const StoredScript expected{Script(10), c.etag, Modified, c.freshUntil, c.caching};
        EXPECT_EQ(revalidated, expected);
        // The renewed copy must also have been stored, not just returned, or the next request
        // would find it stale again.
        EXPECT_EQ(Find(cache, "http://p/a.js"), expected);
    }
}

TEST_P(ScriptCacheCopies, A304ThatForbidsKeepingDropsTheCopyButServesIt) {
    ScriptCache cache = Cache(1000);
    const StoredScript kept = Keep(cache, "http://p/a.js", Script(10), {{"ETag", "\"v1\""}});
    const Headers noStore = {{"Cache-Control", "no-store"}};
    const StoredScript served = cache.Revalidated("http://p/a.js", Cookies, Reader(NoHeaders), kept,
                                                  Reader(noStore), Served + seconds(5));
    // The script comes from the copy the caller passed in, so the page still gets it although the
    // cache no longer holds it.
    EXPECT_EQ(served.script, Script(10));
    EXPECT_FALSE(Find(cache, "http://p/a.js"));
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_P(ScriptCacheCopies, ACopyIsFoundOnlyForARequestLikeTheOneItWasMadeFor) {
    ScriptCache cache = Cache(1000);
    const Headers varies = {{"Cache-Control", "max-age=60"}, {"Vary", "accept-encoding, Origin"}};
    const Headers gzip = {{"Accept-Encoding", "gzip"}, {"Origin", "http://p"}};
    cache.Keep("http://p/a.js", Cookies, Reader(gzip), Script(10), Reader(varies), Served);
    cache.Keep("http://p/b.js", Cookies, Reader(NoHeaders), Script(10), Reader(varies), Served);
    // Only the headers Vary lists are compared, with their names in any case, so the extra Accept
    // in the second row does no harm. A listed header that is different, absent or empty makes the
    // copy a miss.
    const std::pair<Headers, bool> requests[] = {
        {gzip, true},
        {{{"ACCEPT-ENCODING", "gzip"}, {"origin", "http://p"}, {"Accept", "*/*"}}, true},
        {{{"Accept-Encoding", "br"}, {"Origin", "http://p"}}, false},
        {{{"Accept-Encoding", "gzip"}}, false},
        {{{"Accept-Encoding", "gzip"}, {"Origin", ""}}, false},
        {{}, false},
    };
    for (const auto& [request, found] : requests) {
        EXPECT_EQ(cache.Find("http://p/a.js", Cookies, Reader(request)).has_value(), found)
            << request.size();
    }
    // Made for a request without those headers: only for such a request.
    EXPECT_TRUE(cache.Find("http://p/b.js", Cookies, Reader(NoHeaders)));
    EXPECT_FALSE(cache.Find("http://p/b.js", Cookies, Reader(gzip)));
    // A copy for another kind of request is still the copy.
    EXPECT_EQ(cache.Count(), 2u);
}

TEST_P(ScriptCacheCopies, TheLeastRecentlyUsedGoFirstWhenFull) {
    ScriptCache cache = Cache(1000);
    for (const char* name : {"http://p/1.js", "http://p/2.js", "http://p/3.js", "http://p/4.js"}) {
        Keep(cache, name, Script(250));
    }
    EXPECT_EQ(cache.Bytes(), 1000u);
    // Finding a copy counts as using it. The order from oldest to newest is now 2, 3, 4, 1, so
    // file 2 is next to go.
    ASSERT_TRUE(Find(cache, "http://p/1.js"));
    // 1000 + 200 is over the room by 200, and dropping file 2 alone frees 250, which leaves 950.
    // The other three must stay.
    Keep(cache, "http://p/5.js", Script(200));
    EXPECT_FALSE(Find(cache, "http://p/2.js"));
    for (const char* name : {"http://p/1.js", "http://p/3.js", "http://p/4.js", "http://p/5.js"}) {
        EXPECT_TRUE(Find(cache, name)) << name;
    }
    EXPECT_EQ(cache.Bytes(), 950u);
    EXPECT_EQ(cache.Count(), 4u);
}

TEST_P(ScriptCacheCopies, APurgeForgetsTheFilesOfTheHostsItNames) {
    ScriptCache cache = Cache(1000);
    Keep(cache, "http://A.example:8080/a.js", Script(10));
    Keep(cache, "https://cdn.example/b.js", Script(10));
    Keep(cache, "https://cdn.example/c.js", Script(10));
    // Hosts are listed sorted, in lower case, without port and once each, though cdn.example has
    // two files. The address itself is still looked up as it was spelled.
    EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example", "cdn.example"}));
    // The predicate is given the bare host, and true means that its copies are forgotten.
    cache.Forget([](std::string_view host) { return host == "cdn.example"; });
    EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example"}));
    EXPECT_EQ(cache.Bytes(), 10u);
    EXPECT_TRUE(Find(cache, "http://A.example:8080/a.js"));
    EXPECT_FALSE(Find(cache, "https://cdn.example/b.js"));
}

// ---------------------------------------------------------------------------------------------
// Across runs.

class ScriptCacheOnDisk : public testing::Test {
  protected:
    // Some paths below are built by appending to this one; with an empty path they would point at
    // the root of the file system.
    void SetUp() override { ASSERT_FALSE(directory_.path().empty()); }
    TempFolder directory_;
};

TEST_F(ScriptCacheOnDisk, CopiesOutliveTheRunThatKeptThem) {
    // Neither of the two levels exists yet, so the cache has to create both.
    const std::string directory = directory_.path() + "/cache/scripts";
    const Headers gzip = {{"Accept-Encoding", "gzip"}};
    const Headers varies = {{"ETag", "\"v1\""}, {"Vary", "Accept-Encoding"}};
    CachedScript odd = Script(5);
    // Any byte, in any value.
    odd.body = "a\0b\r\nc"s;
    odd.headers.emplace_back("Access-Control-Allow-Origin", "http://p");
    StoredScript fresh, stale;
    {
        // The inner scope destroys this cache before the next one opens the directory, which
        // stands for the end of a run.
        ScriptCache cache(directory, 1000);
        fresh = cache.Keep("http://a.example/a.js", Cookies, Reader(NoHeaders), odd,
                           Reader(FreshForAMinute), Served);
        stale = cache.Keep("https://b.example/b.js", {Credentials::None, "http://p"}, Reader(gzip),
                           Script(20), Reader(varies), Served);
    }
    ScriptCache cache(directory, 1000);
    EXPECT_EQ(cache.Count(), 2u);
    // 6 bytes of the odd body and 20 of the other. The sizes come from the files, as this cache
    // has kept nothing itself.
    EXPECT_EQ(cache.Bytes(), 26u);
    EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example", "b.example"}));
    EXPECT_EQ(cache.Find("http://a.example/a.js", Cookies, Reader(NoHeaders)), fresh);
    EXPECT_EQ(cache.Find("https://b.example/b.js", {Credentials::None, "http://p"}, Reader(gzip)),
              stale);
    EXPECT_FALSE(
        cache.Find("https://b.example/b.js", {Credentials::None, "http://p"}, Reader(NoHeaders)));
    EXPECT_EQ(fresh.freshUntil, Served + seconds(60));
    EXPECT_EQ(ConditionalHeaders(stale), (std::vector<HeaderField>{{"If-None-Match", "\"v1\""}}));

    // The player's alone.
    GStatBuf status;
    ASSERT_EQ(g_stat(directory.c_str(), &status), 0);
    // The mask leaves the permission bits and drops those that tell the file type.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    for (const std::string& name : FilesIn(directory)) {
        ASSERT_EQ(g_stat((directory + "/" + name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
    // One file for each copy, with no index or temporary file left beside them.
    EXPECT_EQ(FilesIn(directory).size(), 2u);
}

TEST_F(ScriptCacheOnDisk, WhatAnotherRunKeepsMeanwhileIsFoundAndCounted) {
    ScriptCache one(directory_.path(), 1000);
    // Both caches are open before anything is kept, so what this one finds later cannot come from
    // what it read at its start.
    ScriptCache other(directory_.path(), 1000);
    EXPECT_EQ(one.Count() + other.Count(), 0u);
    one.Keep("http://p/a.js", Cookies, Reader(NoHeaders), Script(10), Reader(FreshForAMinute),
             Served);
    const auto found = other.Find("http://p/a.js", Cookies, Reader(NoHeaders));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->script, Script(10));
    EXPECT_EQ(other.Count(), 1u);
    one.Keep("http://p/a.js", Cookies, Reader(NoHeaders), Script(30, 'b'), Reader(FreshForAMinute),
             Served);
    EXPECT_EQ(other.Find("http://p/a.js", Cookies, Reader(NoHeaders))->script, Script(30, 'b'));
    // The replaced copy's 10 bytes must be taken off when the 30 new ones are counted; otherwise
    // this would be 40 and the cache would evict too early.
    EXPECT_EQ(other.Bytes(), 30u);
    EXPECT_EQ(other.Count(), 1u);
}

TEST_F(ScriptCacheOnDisk, TheOrderOfUseOutlivesTheRun) {
    // A host a file, so that Hosts() tells which are kept without using any.
    const auto address = [](int n) { return "http://" + std::to_string(n) + ".example/s.js"; };
    const auto keep = [&](ScriptCache& cache, int n) {
        cache.Keep(address(n), Cookies, Reader(NoHeaders), Script(50), Reader(FreshForAMinute),
                   Served);
    };
    {
        ScriptCache cache(directory_.path(), 1000);
        for (int n = 1; n <= 5; ++n) keep(cache, n);
        // Makes file 1 the most recently used: from oldest to newest the order is now 2, 3, 4, 5,
        // 1. It has to be recorded on disk, since the next cache evicts by it.
        ASSERT_TRUE(cache.Find(address(1), Cookies, Reader(NoHeaders)));
    }
    {
        // Less room than the last run had: the least recently used go.
        ScriptCache cache(directory_.path(), 200);
        EXPECT_EQ(cache.Hosts(),
                  (std::vector<std::string>{"1.example", "3.example", "4.example", "5.example"}));
        EXPECT_EQ(cache.Bytes(), 200u);
        // 50 is exactly a quarter of 200, so the file may still be kept. The room is full, and
        // file 3, now the oldest, makes way.
        keep(cache, 6);
    }
    ScriptCache cache(directory_.path(), 200);
    EXPECT_EQ(cache.Hosts(),
              (std::vector<std::string>{"1.example", "4.example", "5.example", "6.example"}));
    // Evicted copies must lose their files as well, or the directory would outgrow the capacity.
    EXPECT_EQ(FilesIn(directory_.path()).size(), 4u);
}

TEST_F(ScriptCacheOnDisk, APurgeForgetsWhatEarlierRunsKept) {
    {
        ScriptCache cache(directory_.path(), 1000);
        for (const char* address :
             {"http://a.example/a.js", "https://cdn.example/b.js", "https://cdn.example/c.js"}) {
            cache.Keep(address, Cookies, Reader(NoHeaders), Script(10), Reader(FreshForAMinute),
                       Served);
        }
    }
    {
        ScriptCache cache(directory_.path(), 1000);
        EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example", "cdn.example"}));
        cache.Forget([](std::string_view host) { return host == "cdn.example"; });
        EXPECT_EQ(cache.Count(), 1u);
    }
    // The files themselves are gone, so the cache opened next cannot bring the purged copies back.
    EXPECT_EQ(FilesIn(directory_.path()).size(), 1u);
    ScriptCache cache(directory_.path(), 1000);
    EXPECT_EQ(cache.Hosts(), (std::vector<std::string>{"a.example"}));
    EXPECT_FALSE(cache.Find("https://cdn.example/b.js", Cookies, Reader(NoHeaders)));
}

TEST_F(ScriptCacheOnDisk, ADamagedFileIsAMissAndGoes) {
    const std::string& directory = directory_.path();
    const Headers validated = {{"Cache-Control", "max-age=60"}, {"ETag", "\"v1\""}};
    const std::string body = "the body of a.js";
    std::string good, other;
    {
        ScriptCache cache(directory, 1000);
        cache.Keep("http://p/a.js", Cookies, Reader(NoHeaders),
                   CachedScript{200, {{"Content-Type", "text/javascript"}}, body},
                   Reader(validated), Served);
        cache.Keep("http://p/b.js", Cookies, Reader(NoHeaders), Script(10), Reader(validated),
                   Served);
    }
    std::string path;
    // The file names are not relied on to tell the two apart. The address stands in the file in
    // plain bytes, so the contents show which one belongs to a.js.
    for (const std::string& name : FilesIn(directory)) {
        const std::string contents = Contents(directory + "/" + name);
        if (contents.find("http://p/a.js") != std::string::npos) {
            path = directory + "/" + name;
            good = contents;
        } else {
            other = contents;
        }
    }
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(other.empty());
    const auto findA = [](ScriptCache& cache) {
        return cache.Find("http://p/a.js", Cookies, Reader(NoHeaders));
    };

    // The file begins with a line that names it, then its version and its header's length.
    const std::size_t version = good.find('\n') + 1;
    std::string newer = good;
    newer[version] = static_cast<char>(newer[version] + 1);
    std::string huge = good;
    // Four bytes of 0xff are the largest 32-bit length in either byte order, so the length has to
    // be checked against the file's size before it is used.
    huge.replace(version + 4, 4, "\xff\xff\xff\xff");
    // The same number of bytes in place of others: the header still reads.
    const auto replaced = [&good](std::string_view from, std::string_view to) {
        std::string changed = good;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? std::string() : changed.replace(at, from.size(), to);
    };
    // The rows cut the file at different points, lengthen it, or keep its shape and spoil its
    // meaning. The copy of b.js is intact in itself and must be refused only because it lies where
    // a.js belongs.
    const std::pair<const char*, std::string> damages[] = {
        {"empty", ""},
        {"cut in its first line", good.substr(0, 5)},
        {"cut before the header", good.substr(0, version + 8)},
        {"cut in the header", good.substr(0, good.size() / 2)},
        {"cut in the body", good.substr(0, good.size() - 1)},
        {"a byte too many", good + "x"},
        {"garbage", std::string(300, '\xff')},
        {"text", "not a script\n\0at all"s},
        {"another version", newer},
        {"a header larger than the file", huge},
        {"another file's copy in its place", other},
        {"a header that ends its line early", replaced("text/javascript", "te\r\nX-Evil: abc")},
        {"an ETag that would end the request's line", replaced("\"v1\"", "\"\r\n\"")},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        {
            // Damaged while the cache runs.
            Write(path, good);
            ScriptCache cache(directory, 1000);
            ASSERT_EQ(cache.Count(), 2u);
            // The running cache already counts this file, so Find has to notice the damage when it
            // reads it, delete the file and correct the totals: 16 bytes of a.js go and the 10 of
            // b.js stay.
            Write(path, damage);
            EXPECT_FALSE(findA(cache));
            EXPECT_EQ(cache.Count(), 1u);
            EXPECT_EQ(cache.Bytes(), 10u);
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        {
            // Damaged before it starts.
            Write(path, damage);
            ScriptCache cache(directory, 1000);
            // The damage is noticed on opening, before any Find, so that a bad file neither counts
            // towards the room nor stays on disk. The undamaged neighbour must survive.
            EXPECT_EQ(cache.Count(), 1u);
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_FALSE(findA(cache));
            EXPECT_TRUE(cache.Find("http://p/b.js", Cookies, Reader(NoHeaders)));
        }
    }

    // Any cut is a miss; any byte before the body changed may change what the header says, but
    // never gives a body other than the one the file holds.
    for (std::size_t size = 0; size < good.size(); ++size) {
        Write(path, good.substr(0, size));
        ScriptCache cache(directory, 1000);
        EXPECT_FALSE(findA(cache)) << size;
    }
    // The body is the last part of the file, so the loop stops where it begins. XOR with 0x55
    // changes the byte whatever its value. A hit is allowed here, but then the body must be the
    // right one: a changed length, for instance, must not shift where it starts.
    for (std::size_t at = 0; at < good.size() - body.size(); ++at) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x55);
        Write(path, flipped);
        ScriptCache cache(directory, 1000);
        if (const auto found = findA(cache)) {
            EXPECT_EQ(found->script.body, body) << at;
        }
    }
}

TEST_F(ScriptCacheOnDisk, WhereNoDirectoryCanBeMadeTheCopiesLastForTheRun) {
    // A regular file where a parent directory is needed makes creation fail for any user, root
    // included, which taking away permissions would not.
    Write(directory_.path() + "/file", "a file, not a directory");
    for (const std::string& directory : {std::string(), directory_.path() + "/file/scripts"}) {
        SCOPED_TRACE(directory);
        {
            ScriptCache cache(directory, 1000);
            cache.Keep("http://p/a.js", Cookies, Reader(NoHeaders), Script(10),
                       Reader(FreshForAMinute), Served);
            EXPECT_TRUE(cache.Find("http://p/a.js", Cookies, Reader(NoHeaders)));
            EXPECT_EQ(cache.Count(), 1u);
        }
        // A second cache with the same argument finds nothing, which shows that the first kept its
        // copy in memory alone.
        ScriptCache cache(directory, 1000);
        EXPECT_FALSE(cache.Find("http://p/a.js", Cookies, Reader(NoHeaders)));
        // The obstacle is still the only entry, so the failed attempt left nothing behind.
        EXPECT_EQ(FilesIn(directory_.path()), std::vector<std::string>{"file"});
    }
}

}  // namespace

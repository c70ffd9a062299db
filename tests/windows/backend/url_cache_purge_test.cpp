/*
 * Runs the cache walk, the website data store and the cache purge against the real WinINet cache
 * of the account the tests run under. The fixture empties that cache around each test; a test then
 * puts entries in with Seed, runs a purge or a removal, and walks the cache again to see what is
 * left. Cookies and pages sit in the same cache and differ by entry type, which is what most
 * checks turn on. Expected key lists are written in sorted order, because Keys sorts what a walk
 * found.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/win32/url_cache_walk.h"
#include "browser/win32/win32_website_data.h"
#include "cache/cache_purge.h"

namespace {

using browser::DataKind;
using browser::WebsiteRecord;
using browser::win32::UrlCacheEntry;
using browser::win32::WalkUrlCache;
using browser::win32::Win32WebsiteData;

// Puts an entry into the cache as the browser would after a download: a file of the cache's
// own, committed under the address.
void Seed(const std::wstring& url, DWORD type, const std::wstring& headers = L"") {
    wchar_t file[MAX_PATH] = {};
    // A failed ASSERT here leaves only this helper, so the calling test goes on with the entry
    // absent.
    ASSERT_TRUE(CreateUrlCacheEntryW(url.c_str(), 0, L"html", file, 0))
        << "no cache file for " << std::string(url.begin(), url.end()) << ": " << GetLastError();
    // Opened without sharing, so the handle has to be closed before the commit passes the file to
    // the cache.
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, "<p>cached</p>", 13, &written, nullptr);
    CloseHandle(handle);
    FILETIME never{};
    // The commit takes a pointer to writable characters, hence a copy of the const argument.
    std::wstring headerText = headers;
    ASSERT_TRUE(CommitUrlCacheEntryW(url.c_str(), file, never, never, type,
                                     headerText.empty() ? nullptr : headerText.data(),
                                     static_cast<DWORD>(headerText.size()), nullptr, nullptr))
        << "commit of " << std::string(url.begin(), url.end()) << ": " << GetLastError();
}

bool InCache(const std::wstring& url) {
    // With no buffer the query fails even for an entry that exists, so the error decides: a buffer
    // too small means the entry is there, another error counts as absent.
    DWORD size = 0;
    if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size)) return true;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// Sorting makes the comparison independent of the walk's order. Duplicates are kept, so an entry
// met twice fails a test.
std::vector<std::wstring> Keys(const std::vector<UrlCacheEntry>& entries) {
    std::vector<std::wstring> keys;
    for (const auto& entry : entries) keys.push_back(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Every test starts from an empty cache, whatever the prefix or a test before left in it.
class UrlCachePurgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loop runs over a finished list, so deleting entries does not disturb the walk that
        // found them. Cookies go too.
        for (const auto& entry : WalkUrlCache()) DeleteUrlCacheEntryW(entry.key.c_str());
        ASSERT_TRUE(WalkUrlCache().empty());
    }
    void TearDown() override { SetUp(); }
};

const std::wstring PageA = L"http://127.0.0.1:8123/login.html";
const std::wstring PageB = L"http://127.0.0.1:8123/art/frame.png";
const std::wstring PageC = L"https://partner.example/game.js";
const std::wstring CookieA = L"Cookie:player@127.0.0.1/";
const std::wstring CookieB = L"Cookie:player@partner.example/";

TEST_F(UrlCachePurgeTest, TheWalkMeetsEveryEntryWithItsType) {
    Seed(PageA, NORMAL_CACHE_ENTRY);
    Seed(PageB, NORMAL_CACHE_ENTRY | STICKY_CACHE_ENTRY);
    Seed(CookieA, COOKIE_CACHE_ENTRY);
    const auto entries = WalkUrlCache();
    // Capital C sorts before h, and /art before /login, which gives this order.
    EXPECT_EQ(Keys(entries), (std::vector<std::wstring>{CookieA, PageB, PageA}));
    for (const auto& entry : entries) {
        EXPECT_EQ(browser::win32::IsCookieEntry(entry), entry.key == CookieA)
            << std::string(entry.key.begin(), entry.key.end()) << " type " << entry.type;
    }
}

TEST_F(UrlCachePurgeTest, ThePurgeDeletesEveryEntryButCookiesAndCountsThemAll) {
    Seed(PageA, NORMAL_CACHE_ENTRY);
    Seed(PageB, NORMAL_CACHE_ENTRY);
    Seed(PageC, NORMAL_CACHE_ENTRY);
    Seed(CookieA, COOKIE_CACHE_ENTRY);
    Seed(CookieB, COOKIE_CACHE_ENTRY);
    Win32WebsiteData store;
    // The count is of entries met, not of entries deleted: three pages and two cookies make 5,
    // though only the pages go.
    EXPECT_EQ(cache::PurgeCache(store), 5);
    EXPECT_EQ(Keys(WalkUrlCache()), (std::vector<std::wstring>{CookieA, CookieB}));
    EXPECT_FALSE(InCache(PageA));
    EXPECT_FALSE(InCache(PageC));
    EXPECT_TRUE(InCache(CookieB));
}

TEST_F(UrlCachePurgeTest, ACacheOfCookiesAloneKeepsThemAllAndCountsThem) {
    Seed(CookieA, COOKIE_CACHE_ENTRY);
    Seed(CookieB, COOKIE_CACHE_ENTRY);
    Win32WebsiteData store;
    EXPECT_EQ(cache::PurgeCache(store), 2);
    EXPECT_EQ(Keys(WalkUrlCache()), (std::vector<std::wstring>{CookieA, CookieB}));
}

TEST_F(UrlCachePurgeTest, AnEmptyCacheIsWalkedAsNoEntries) {
    Win32WebsiteData store;
    const auto records = store.Records();
    // An empty list is a successful answer; a missing value would mean that the cache could not be
    // read.
    ASSERT_TRUE(records.has_value());
    EXPECT_TRUE(records->empty());
    EXPECT_EQ(cache::PurgeCache(store), 0);
}

TEST_F(UrlCachePurgeTest, AnEntryLargerThanTheFirstBufferIsFetchedAgainAndCountedOnce) {
    // The headers are stored in the entry, which makes its record far larger than 4096 bytes.
    const std::wstring headers =
        L"HTTP/1.1 200 OK\r\nX-Padding: " + std::wstring(6000, L'x') + L"\r\n\r\n";
    Seed(PageA, NORMAL_CACHE_ENTRY, headers);
    DWORD size = 0;
    // Without a buffer the call only reports the size needed. The 6000 padding characters alone
    // pass 4096 bytes.
    GetUrlCacheEntryInfoW(PageA.c_str(), nullptr, &size);
    ASSERT_GT(size, 4096u) << "the entry must not fit in the first buffer";
    Seed(PageB, NORMAL_CACHE_ENTRY);
    Seed(CookieA, COOKIE_CACHE_ENTRY);
    EXPECT_EQ(Keys(WalkUrlCache()), (std::vector<std::wstring>{CookieA, PageB, PageA}));
    Win32WebsiteData store;
    // Two pages and one cookie; counting the refetched entry twice would give 4.
    EXPECT_EQ(cache::PurgeCache(store), 3);
    EXPECT_EQ(Keys(WalkUrlCache()), (std::vector<std::wstring>{CookieA}));
}

TEST_F(UrlCachePurgeTest, TheStoreGivesEachEntryAsARecordByItsAddress) {
    Seed(PageC, NORMAL_CACHE_ENTRY);
    Seed(CookieB, COOKIE_CACHE_ENTRY);
    Win32WebsiteData store;
    // A failed read becomes an empty list, which then fails the comparison below instead of
    // throwing.
    auto records = store.Records().value_or(std::vector<WebsiteRecord>{});
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.site < b.site; });
    EXPECT_EQ(records,
              (std::vector<WebsiteRecord>{{"Cookie:player@partner.example/",
                                           static_cast<browser::DataKinds>(DataKind::Cookies)},
                                          {"https://partner.example/game.js",
                                           static_cast<browser::DataKinds>(DataKind::DiskCache)}}));
}

TEST_F(UrlCachePurgeTest, ARemovalTakesOnlyTheKindsAskedFor) {
    Seed(PageA, NORMAL_CACHE_ENTRY);
    Seed(CookieA, COOKIE_CACHE_ENTRY);
    Win32WebsiteData store;
    // Taken once and reused, so the last removal below is handed a cookie that is already deleted.
    const auto records = store.Records().value();
    // Neither entry is of this kind, so the removal succeeds with nothing to do.
    EXPECT_TRUE(store.Remove(records, static_cast<browser::DataKinds>(DataKind::LocalStorage)));
    EXPECT_EQ(WalkUrlCache().size(), 2u);
    EXPECT_TRUE(store.Remove(records, static_cast<browser::DataKinds>(DataKind::Cookies)));
    EXPECT_EQ(Keys(WalkUrlCache()), (std::vector<std::wstring>{PageA}));
    // An entry that is gone already counts as removed.
    EXPECT_TRUE(store.Remove(records, DataKind::DiskCache | DataKind::Cookies));
    EXPECT_TRUE(WalkUrlCache().empty());
}

}  // namespace

#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The WinINet URL cache, the store behind the system's browser control, walked entry by entry.
namespace browser::win32 {

// One entry of the cache: its key (an address, or "Cookie:user@host/" and the like) and its
// type flags (NORMAL_CACHE_ENTRY, COOKIE_CACHE_ENTRY, ...).
struct UrlCacheEntry {
    std::wstring key;
    DWORD type = 0;
    friend bool operator==(const UrlCacheEntry&, const UrlCacheEntry&) = default;
};

inline bool IsCookieEntry(const UrlCacheEntry& entry) {
    return (entry.type & 0x00100000u) != 0;  // COOKIE_CACHE_ENTRY
}

// Every entry of the cache, in the order WinINet gives them. An entry larger than the buffer is
// fetched again into one of the size WinINet asks for; any other error ends the walk as if the
// cache were exhausted, with the entries met so far.
std::vector<UrlCacheEntry> WalkUrlCache();

// Deletes the entry with this key; true when it is gone, also when it was gone already.
bool DeleteUrlCacheEntryByKey(const std::wstring& key);

}  // namespace browser::win32

#include "browser/win32/url_cache_walk.h"

#include <wininet.h>

#include <cstdint>
#include <memory>

namespace browser::win32 {

namespace {

// Most entries fit in this; one that does not says how much it needs.
constexpr DWORD FirstBufferSize = 4096;
// No entry is larger: its address, its file's name and the response's headers.
constexpr DWORD LargestBufferSize = 16u << 20;

// The buffer the entries are read into: INTERNET_CACHE_ENTRY_INFOW and its strings behind it,
// reused for every entry and grown, never shrunk, when one does not fit.
class EntryBuffer {
  public:
    void Resize(DWORD size) {
        // Whole 64-bit words, so that the record at its start is aligned.
        words_ = std::make_unique<std::uint64_t[]>((size + 7) / 8);
        size_ = size;
        Info()->dwStructSize = size;
    }
    INTERNET_CACHE_ENTRY_INFOW* Info() {
        return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(words_.get());
    }
    DWORD Size() const { return size_; }

  private:
    std::unique_ptr<std::uint64_t[]> words_;
    DWORD size_ = 0;
};

// How a walk starts: the walk of every kind of entry, or the older call that Wine answers.
using FindFirst = HANDLE (*)(EntryBuffer& buffer, DWORD& size);

HANDLE FindFirstOfEveryKind(EntryBuffer& buffer, DWORD& size) {
    return FindFirstUrlCacheEntryExW(nullptr, 0, URLCACHE_FIND_DEFAULT_FILTER, 0, buffer.Info(),
                                     &size, nullptr, nullptr, nullptr);
}

HANDLE FindFirstContent(EntryBuffer& buffer, DWORD& size) {
    return FindFirstUrlCacheEntryW(nullptr, buffer.Info(), &size);
}

BOOL FindNext(HANDLE walk, bool everyKind, EntryBuffer& buffer, DWORD& size) {
    return everyKind
               ? FindNextUrlCacheEntryExW(walk, buffer.Info(), &size, nullptr, nullptr, nullptr)
               : FindNextUrlCacheEntryW(walk, buffer.Info(), &size);
}

struct Walk {
    std::vector<UrlCacheEntry> entries;
    // The error that ended the walk before its first entry; 0 once one came.
    DWORD firstError = 0;
};

// The walk as a loop over the last error: 0 holds an entry, ERROR_INSUFFICIENT_BUFFER asks for
// the same entry again in a bigger buffer, anything else (ERROR_NO_MORE_ITEMS above all) ends it.
Walk WalkWith(FindFirst findFirst, bool everyKind) {
    Walk walk;
    EntryBuffer buffer;
    DWORD bufferSize = FirstBufferSize;
    DWORD lastError = ERROR_INSUFFICIENT_BUFFER;
    HANDLE handle = nullptr;
    bool metEntry = false;
    auto took = [&](bool ok, DWORD size) {
        lastError = ok ? ERROR_SUCCESS : GetLastError();
        if (lastError != ERROR_INSUFFICIENT_BUFFER) return;
        // Wine's FindNextUrlCacheEntryW reports the size it was given rather than the one it
        // needs; the buffer then doubles, so that the walk still ends.
        bufferSize = size > bufferSize ? size : bufferSize * 2;
        if (bufferSize > LargestBufferSize) lastError = ERROR_NOT_ENOUGH_MEMORY;
    };
    for (;;) {
        if (lastError == ERROR_SUCCESS) {
            metEntry = true;
            const INTERNET_CACHE_ENTRY_INFOW* info = buffer.Info();
            walk.entries.push_back(
                {info->lpszSourceUrlName ? info->lpszSourceUrlName : L"", info->CacheEntryType});
            DWORD size = buffer.Size();
            took(FindNext(handle, everyKind, buffer, size), size);
        } else if (lastError == ERROR_INSUFFICIENT_BUFFER) {
            buffer.Resize(bufferSize);
            DWORD size = bufferSize;
            if (!handle) {
                handle = findFirst(buffer, size);
                took(handle != nullptr, size);
            } else {
                took(FindNext(handle, everyKind, buffer, size), size);
            }
        } else {
            break;
        }
    }
    if (handle) FindCloseUrlCache(handle);
    if (!metEntry) walk.firstError = lastError;
    return walk;
}

}  // namespace

std::vector<UrlCacheEntry> WalkUrlCache() {
    Walk walk = WalkWith(FindFirstOfEveryKind, true);
    // Wine has no walk of every kind (its FindFirstUrlCacheEntryEx fails with
    // ERROR_FILE_NOT_FOUND on any cache); the content walk sees the same entries there.
    if (walk.entries.empty() && walk.firstError != ERROR_NO_MORE_ITEMS)
        walk = WalkWith(FindFirstContent, false);
    return std::move(walk.entries);
}

bool DeleteUrlCacheEntryByKey(const std::wstring& key) {
    if (DeleteUrlCacheEntryW(key.c_str())) return true;
    return GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace browser::win32

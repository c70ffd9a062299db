#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browser/navigation/header_lines.h"

// The program's own cache of the script files it serves through its schemes. The engine fetches
// them as downloads, and a download neither reads nor fills the engine's HTTP cache, nor can it
// carry a conditional request. So a copy is kept only for as long as the server said it stays
// fresh, as a browser's private cache does; after that, or where the server asked for a
// revalidation, the file is fetched in full again.
namespace browser::route {

// A header of a request or response by its name (any case); nothing when it is not there.
using HeaderOf = std::function<std::optional<std::string>(std::string_view name)>;

// The moment an HTTP date names (IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT"); nothing for
// any other text, which the rules below read as a date already past.
std::optional<std::chrono::system_clock::time_point> ParseHttpDate(std::string_view text);

// How long, from the moment it arrived (`received`, the wall clock's), a response with
// `status` and these headers may be given again without asking the server. Zero: not at all.
// Explicit lifetimes (max-age, Expires) count, less the response's age; without one, a tenth of
// the time since Last-Modified, at most a day. Whatever asks to revalidate (no-cache, Pragma)
// or not to keep (no-store), a Vary on the cookies or on everything, and any status but 200
// give zero.
std::chrono::seconds FreshnessLifetime(int status, const HeaderOf& response,
                                       std::chrono::system_clock::time_point received);

// Whether a request wants an answer from the server itself (a reload that bypasses caches).
bool RequestBypassesCache(const HeaderOf& request);

// A script file as the server sent it: what the program serves it with.
struct CachedScript {
    int status = 200;
    std::vector<navigation::HeaderField> headers;
    std::string body;
    friend bool operator==(const CachedScript&, const CachedScript&) = default;
};

// What went with the fetch of a copy. An answer made for the site's cookies is never given to a
// request that a browser would have sent without them, nor the other way round.
enum class Credentials { SiteCookies, None };

// Whom a copy is for: the credentials it was fetched with, and the origin of the page (the
// top-level one) it was fetched for. As a browser keeps its cache apart per site, a page learns
// nothing of the files that the pages of another site had.
struct CacheKey {
    Credentials credentials = Credentials::None;
    std::string_view page;
};

// Fresh copies by address (without its fragment) and whom they are for, in at most `capacity`
// bytes of bodies; the least recently used go first. One copy may take a quarter of it.
class ScriptCache {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ScriptCache(std::size_t capacity) : capacity_(capacity) {}

    // The fresh copy of `address` for `whom`; a stale one is dropped.
    const CachedScript* Find(std::string_view address, const CacheKey& whom, Clock::time_point now);
    // Keeps `script` for `freshFor` from `now`, in place of any older copy; nothing when it
    // would not stay fresh or is too big.
    void Keep(std::string_view address, const CacheKey& whom, CachedScript script,
              std::chrono::seconds freshFor, Clock::time_point now);

    // The hosts (lower case) whose files are kept.
    std::vector<std::string> Hosts() const;
    // Drops every copy of a file from a host that `which` names.
    void Forget(const std::function<bool(std::string_view host)>& which);

    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return byKey_.size(); }

  private:
    struct Entry {
        std::string key;
        std::string host;
        CachedScript script;
        Clock::time_point freshUntil;
    };
    using Entries = std::list<Entry>;

    void Drop(Entries::iterator entry);

    std::size_t capacity_;
    std::size_t bytes_ = 0;
    // Most recently used first.
    Entries entries_;
    // By address and whom the copy is for (Key).
    std::unordered_map<std::string, Entries::iterator> byKey_;
};

}  // namespace browser::route

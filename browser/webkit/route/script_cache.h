#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browser/navigation/header_lines.h"

// The program's own cache of the script files it serves through its schemes. The engine fetches
// them as downloads, and a download neither reads nor fills the engine's HTTP cache. So the
// program keeps its copies itself, from one run to the next, as a browser's private cache does:
// a copy is given while the server said it stays fresh, and after that only once the server has
// answered a conditional request with 304.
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

// A copy as the cache keeps it: the file, and what tells whether it may still be given.
struct StoredScript {
    // As the server sent it, with the headers the caller kept: what the page is given.
    CachedScript script;
    // The server's validators, empty when it sent none.
    std::string etag;
    std::string lastModified;
    // Until when the copy may be given without asking the server; a moment past asks first.
    std::chrono::system_clock::time_point freshUntil;
    // The response's Cache-Control, Pragma, Expires and Vary, as it sent them: a 304 that
    // lacks one leaves it as it was.
    std::vector<navigation::HeaderField> caching;
    friend bool operator==(const StoredScript&, const StoredScript&) = default;
};

// Whether the copy may be given without asking the server, at `now`.
bool IsFresh(const StoredScript& stored, std::chrono::system_clock::time_point now);

// The request headers that ask the server whether a stale copy still holds: If-None-Match with
// the ETag, If-Modified-Since with Last-Modified; none when it has neither.
std::vector<navigation::HeaderField> ConditionalHeaders(const StoredScript& stored);

// Copies by address (without its fragment) and whom they are for, kept as a browser's private
// HTTP cache keeps them: while fresh, and after that for as long as the server can be asked
// whether they still hold. They outlive the run in `directory`, one file a copy, so freshness
// is the wall clock's. At most `capacity` bytes of bodies; the least recently used go first.
// One copy may take a quarter of it.
class ScriptCache {
  public:
    // Without a directory, or where it cannot be made, the copies last as long as the cache.
    ScriptCache(std::string directory, std::size_t capacity);
    ScriptCache(const ScriptCache&) = delete;
    ScriptCache& operator=(const ScriptCache&) = delete;

    // The copy of `address` for `whom`, fresh or stale, when it was made for a request like
    // `request`: one whose headers that the response varies on have the same values.
    std::optional<StoredScript> Find(std::string_view address, const CacheKey& whom,
                                     const HeaderOf& request);
    // Keeps the server's full answer `script` to `request`, received at `received` with all of
    // its headers `response`, if it may be kept: status 200, no no-store on either side, no Vary
    // on the cookies or on everything. It is kept while fresh, and for a revalidation after; one
    // that is fresh for no time at all (no-cache, max-age=0) only if it has a validator to ask
    // the server with. Anything else drops the older copy. What was kept, or what would have been.
    StoredScript Keep(std::string_view address, const CacheKey& whom, const HeaderOf& request,
                      CachedScript script, const HeaderOf& response,
                      std::chrono::system_clock::time_point received);
    // The server answered 304 to the conditional request for `stored`: the copy is kept anew as
    // Keep keeps it, fresh for as long as the 304 says. What the 304 lacks of the caching headers
    // and validators is taken from the copy; Date and Age are the 304's own, as they tell of it.
    // The kept headers and the body stay as they were. What to serve.
    StoredScript Revalidated(std::string_view address, const CacheKey& whom,
                             const HeaderOf& request, StoredScript stored,
                             const HeaderOf& response304,
                             std::chrono::system_clock::time_point received);

    // The hosts (lower case) whose files are kept. It reads the directory anew, so that copies
    // that another run of the program kept meanwhile count too.
    std::vector<std::string> Hosts();
    // Drops every copy of a file from a host that `which` names, on disk too.
    void Forget(const std::function<bool(std::string_view host)>& which);

    // The bodies' bytes and the copies, on disk as well as in this run.
    std::size_t Bytes();
    std::size_t Count();

  private:
    // One copy in the order of use.
    struct Entry {
        // The file's name: a hash of the key.
        std::string name;
        std::string host;
        std::size_t bytes = 0;
        // Without a directory, what the file would hold.
        std::string held;
    };
    using Entries = std::list<Entry>;

    bool OnDisk() const { return !directory_.empty(); }
    std::string PathOf(std::string_view name) const;
    // All that the copy's file holds; nothing when there is none, or more than a copy takes.
    std::optional<std::string> Read(const std::string& name);
    // Reads what the directory holds, the first time only.
    void Load();
    // Reads the directory anew, dropping what cannot be read.
    void Scan();
    // A new copy, the most recently used.
    void Add(Entry entry);
    // Marks a copy as the most recently used, for this run and the next.
    void Use(Entries::iterator entry);
    // Drops a copy, and its file.
    void Drop(std::string name);

    std::string directory_;
    std::size_t capacity_;
    bool loaded_ = false;
    std::size_t bytes_ = 0;
    // Most recently used first.
    Entries entries_;
    std::unordered_map<std::string, Entries::iterator> byName_;
    // When a file was last used; each use is later still, so that the next run sees the order.
    std::filesystem::file_time_type lastUse_{};
};

}  // namespace browser::route

#pragma once

#include <optional>
#include <string>

namespace browser::webkit {

// Where the engine keeps the program's website data, worked out once at start. A folder that
// cannot be made or written (read-only, full, someone else's, or under a regular file) must not
// stop the program: the game then runs with what it can have, and standard error says what is
// lost, in one line.
struct WebsiteStorage {
    // The folder for cookies and site storage; nothing when there is none to be had, and
    // cookies then live in memory for this run only.
    std::optional<std::string> dataDir;
    // The folder for caches: the program's own, or one made for this run when that cannot be
    // used. Nothing when not even that can be made.
    std::optional<std::string> cacheDir;
    // A cache folder made for this run, which goes with the program.
    bool cacheDirIsTemporary = false;

    // The cookie database in the data folder.
    std::optional<std::string> CookieFile() const;
};

// Makes the program's folders, checks that they take a file, and sets a cookie database that
// the engine could not read aside (kept, renamed) so that a fresh one is made in its place.
WebsiteStorage PrepareWebsiteStorage(const std::string& programName);

// Removes a folder made for this run and everything in it.
void RemoveTemporaryFolder(const std::string& path);

}  // namespace browser::webkit

#include "browser/webkit/website_storage.h"

#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "glib/gobject_ptr.h"

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GUniquePtr;

namespace {

constexpr const char* CookieFileName = "cookies.sqlite";

std::string BuildPath(const std::string& base, const std::string& leaf) {
    GUniquePtr<char> path(g_build_filename(base.c_str(), leaf.c_str(), nullptr));
    return path.get();
}

// Why a folder cannot hold the program's files; nothing when it can. The folder is made if it
// is missing, and a file is written into it: a full disk lets a folder be made, but no data.
std::optional<std::string> FolderTrouble(const std::string& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return g_strerror(errno);
    if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) return g_strerror(ENOTDIR);
    std::string probe = BuildPath(folder, ".write-check-XXXXXX");
    const int fd = g_mkstemp_full(probe.data(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return g_strerror(errno);
    // A page of data, as a database's first write would be.
    static const char Page[4096] = {};
    int error = 0;
    if (write(fd, Page, sizeof Page) != static_cast<ssize_t>(sizeof Page) || fsync(fd) != 0)
        error = errno ? errno : ENOSPC;
    close(fd);
    g_unlink(probe.c_str());
    if (error) return g_strerror(error);
    return std::nullopt;
}

// Whether the file is an SQLite database whose pages check out. A database that does not
// cannot be opened by the engine, which then keeps cookies in memory, start after start.
bool DatabaseIsSound(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> open(db, &sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> query(statement,
                                                                           &sqlite3_finalize);
    if (sqlite3_step(statement) != SQLITE_ROW) return false;
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return verdict && std::strcmp(verdict, "ok") == 0;
}

// Moves a cookie database the engine could not read out of its way, keeping it for whoever
// wants to look into it.
void SetAsideUnsoundCookies(const std::string& programName, const std::string& dataDir) {
    const std::string cookies = BuildPath(dataDir, CookieFileName);
    if (!g_file_test(cookies.c_str(), G_FILE_TEST_IS_REGULAR) || DatabaseIsSound(cookies)) return;
    const GOwnedPtr<GDateTime, g_date_time_unref> now(g_date_time_new_now_local());
    GUniquePtr<char> stamp(g_date_time_format(now.get(), "%Y%m%d-%H%M%S"));
    const std::string aside = cookies + ".unreadable-" + stamp.get();
    if (g_rename(cookies.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr,
                     "%s: the cookie database %s cannot be read and cannot be moved "
                     "aside (%s); the login will not be kept.\n",
                     programName.c_str(), cookies.c_str(), g_strerror(errno));
        return;
    }
    std::fprintf(stderr,
                 "%s: the cookie database %s could not be read; it was moved to %s and "
                 "a new one started. Log in again once.\n",
                 programName.c_str(), cookies.c_str(), aside.c_str());
}

}  // namespace

std::optional<std::string> WebsiteStorage::CookieFile() const {
    if (!dataDir) return std::nullopt;
    return BuildPath(*dataDir, CookieFileName);
}

WebsiteStorage PrepareWebsiteStorage(const std::string& programName) {
    WebsiteStorage storage;
    const std::string dataDir = BuildPath(g_get_user_data_dir(), programName);
    if (const auto trouble = FolderTrouble(dataDir)) {
        std::fprintf(stderr,
                     "%s: the data folder %s cannot be used (%s); the login is kept "
                     "in memory until the program ends and will not be kept after.\n",
                     programName.c_str(), dataDir.c_str(), trouble->c_str());
        // Without a place for cookies the caches may as well stay in memory too.
        return storage;
    }
    storage.dataDir = dataDir;
    SetAsideUnsoundCookies(programName, dataDir);

    const std::string cacheDir = BuildPath(g_get_user_cache_dir(), programName);
    const auto trouble = FolderTrouble(cacheDir);
    if (!trouble) {
        storage.cacheDir = cacheDir;
        return storage;
    }
    GError* error = nullptr;
    GUniquePtr<char> temporary(g_dir_make_tmp((programName + "-cache-XXXXXX").c_str(), &error));
    if (!temporary) {
        // The data folder takes the caches then; the login is kept all the same.
        storage.cacheDir = BuildPath(dataDir, "cache");
        std::fprintf(stderr,
                     "%s: the cache folder %s cannot be used (%s), nor a temporary "
                     "one (%s); caching in %s. The login is kept.\n",
                     programName.c_str(), cacheDir.c_str(), trouble->c_str(), error->message,
                     storage.cacheDir->c_str());
        g_error_free(error);
        return storage;
    }
    std::fprintf(stderr,
                 "%s: the cache folder %s cannot be used (%s); caching in %s for this "
                 "run. The login is kept.\n",
                 programName.c_str(), cacheDir.c_str(), trouble->c_str(), temporary.get());
    storage.cacheDir = temporary.get();
    storage.cacheDirIsTemporary = true;
    return storage;
}

void RemoveTemporaryFolder(const std::string& path) {
    // Depth first, without following links out of the folder.
    nftw(
        path.c_str(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            g_remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace browser::webkit

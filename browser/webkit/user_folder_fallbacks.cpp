#include "browser/webkit/user_folder_fallbacks.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "browser/webkit/website_storage.h"
#include "glib/gobject_ptr.h"

namespace browser::webkit {

using glib::GUniquePtr;

namespace {

// The folder as GLib works it out: the variable when it holds an absolute path, else the
// default under the home folder.
std::string BaseFolder(const char* variable, const char* defaultUnderHome) {
    const char* value = std::getenv(variable);
    if (value && g_path_is_absolute(value)) return value;
    GUniquePtr<char> path(g_build_filename(g_get_home_dir(), defaultUnderHome, nullptr));
    return path.get();
}

// Whether some part of the path exists and is not a folder, so that nothing can ever be made
// below it.
bool RunsThroughAFile(const std::string& path) {
    std::string part = path;
    while (part.size() > 1) {
        struct stat info {};
        if (stat(part.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
        GUniquePtr<char> parent(g_path_get_dirname(part.c_str()));
        if (part == parent.get()) break;
        part = parent.get();
    }
    return false;
}

}  // namespace

UserFolderFallbacks UserFolderFallbacks::Prepare(const std::string& programName) {
    UserFolderFallbacks fallbacks;
    struct Base {
        const char* variable;
        const char* defaultUnderHome;
        const char* what;
        const char* cost;
    };
    static constexpr Base Bases[] = {
        {"XDG_DATA_HOME", ".local/share", "data",
         "the login is kept there until the program ends and will not be kept after"},
        {"XDG_CACHE_HOME", ".cache", "cache", "caching there for this run. The login is kept"},
    };
    for (const auto& base : Bases) {
        const std::string folder = BaseFolder(base.variable, base.defaultUnderHome);
        if (!RunsThroughAFile(folder)) continue;
        GUniquePtr<char> made(
            g_dir_make_tmp((programName + "-" + base.what + "-XXXXXX").c_str(), nullptr));
        if (!made) continue;  // the engine's own checks speak for it then
        GUniquePtr<char> own(g_build_filename(folder.c_str(), programName.c_str(), nullptr));
        std::fprintf(stderr, "%s: the %s folder %s cannot be used (%s); using %s instead: %s.\n",
                     programName.c_str(), base.what, own.get(), g_strerror(ENOTDIR), made.get(),
                     base.cost);
        g_setenv(base.variable, made.get(), TRUE);
        fallbacks.made_.emplace_back(made.get());
    }
    return fallbacks;
}

UserFolderFallbacks::~UserFolderFallbacks() {
    for (const auto& folder : made_) RemoveTemporaryFolder(folder);
}

}  // namespace browser::webkit

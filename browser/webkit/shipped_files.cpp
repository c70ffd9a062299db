/*
 * Finds the folder of files that ship with the program from the path of the running executable:
 * the build tree's folder when it runs from there, else one below the install prefix.
 */
#include "browser/webkit/shipped_files.h"

#include <glib.h>

#include "glib/gobject_ptr.h"

// Where the build installs the program, and where its tree lies unless the tree only builds
// programs for packages (browser/webkit/CMakeLists.txt).
#ifndef TESSARIN_INSTALL_BINDIR
#error "the build must say where the program installs"
#endif

namespace browser::webkit {

using glib::GUniquePtr;

namespace {

std::string ProgramPath() {
    const GUniquePtr<char> path(g_file_read_link("/proc/self/exe", nullptr));
    return path ? path.get() : "";
}

}  // namespace

std::string ShippedFileFolder([[maybe_unused]] const char* buildTreeFolder,
                              const char* installFolder) {
    const std::string program = ProgramPath();
#ifdef TESSARIN_BUILD_DIR
    // The closing slash keeps a program in /src/build2 from counting as one in /src/build.
    const std::string buildDir = TESSARIN_BUILD_DIR "/";
    if (buildTreeFolder && program.starts_with(buildDir)) return buildTreeFolder;
#endif
    const GUniquePtr<char> programDir(g_path_get_dirname(program.c_str()));
    std::string prefix = programDir.get();
    const std::string bindir = "/" TESSARIN_INSTALL_BINDIR;
    // With a bindir of "bin", /usr/bin/app gives the prefix /usr; a program in no such folder has
    // its own folder as prefix.
    if (prefix.ends_with(bindir)) prefix.resize(prefix.size() - bindir.size());
    const GUniquePtr<char> folder(g_build_filename(prefix.c_str(), installFolder, nullptr));
    return folder.get();
}

}  // namespace browser::webkit

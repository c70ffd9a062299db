#include "browser/webkit/web_extension.h"

#include <string>

#include "glib/gobject_ptr.h"

// Where the build installs the extension, and where it puts it unless the tree only builds
// programs for packages (browser/CMakeLists.txt).
#if !defined(TESSARIN_INSTALL_BINDIR) || !defined(TESSARIN_EXTENSION_INSTALL_DIR) || \
    !defined(TESSARIN_EXTENSION_FILE)
#error "the build must say where the web extension lies"
#endif
#if defined(TESSARIN_BUILD_DIR) != defined(TESSARIN_EXTENSION_BUILD_DIR)
#error "the build must say both where its tree is and where the extension lies in it"
#endif

namespace browser::webkit {

using glib::GUniquePtr;

namespace {

std::string ProgramPath() {
    const GUniquePtr<char> path(g_file_read_link("/proc/self/exe", nullptr));
    return path ? path.get() : "";
}

// The build tree's extension serves the programs built there (tests, demos); an installed
// program takes the one installed with it, below its own prefix.
std::string ExtensionDirectory() {
    const std::string program = ProgramPath();
#ifdef TESSARIN_BUILD_DIR
    const std::string buildDir = TESSARIN_BUILD_DIR "/";
    if (program.starts_with(buildDir)) return TESSARIN_EXTENSION_BUILD_DIR;
#endif
    const GUniquePtr<char> programDir(g_path_get_dirname(program.c_str()));
    std::string prefix = programDir.get();
    const std::string bindir = "/" TESSARIN_INSTALL_BINDIR;
    if (prefix.ends_with(bindir)) prefix.resize(prefix.size() - bindir.size());
    const GUniquePtr<char> directory(
        g_build_filename(prefix.c_str(), TESSARIN_EXTENSION_INSTALL_DIR, nullptr));
    return directory.get();
}

}  // namespace

bool LoadWebExtension(WebKitWebContext* context) {
    const std::string directory = ExtensionDirectory();
    const GUniquePtr<char> file(
        g_build_filename(directory.c_str(), TESSARIN_EXTENSION_FILE, nullptr));
    if (!g_file_test(file.get(), G_FILE_TEST_IS_REGULAR)) {
        g_warning(
            "the program's web extension is not at %s: script files reach pages as they "
            "are, and a page whose script file starts the game cannot do so",
            file.get());
        return false;
    }
    webkit_web_context_set_web_extensions_directory(context, directory.c_str());
    return true;
}

}  // namespace browser::webkit

/*
 * Points a web context at the folder of the program's extension, after checking that the
 * extension's file is there. ShippedFileFolder picks the folder, and the result tells the caller
 * whether the context was changed.
 */
#include "browser/webkit/web_extension.h"

#include <string>

#include "browser/webkit/shipped_files.h"
#include "glib/gobject_ptr.h"

// Where the build installs the extension, and where it puts it unless the tree only builds
// programs for packages (browser/webkit/CMakeLists.txt).
#if !defined(TESSARIN_EXTENSION_INSTALL_DIR) || !defined(TESSARIN_EXTENSION_FILE)
#error "the build must say where the web extension lies"
#endif
#ifndef TESSARIN_EXTENSION_BUILD_DIR
// Null makes ShippedFileFolder pass over the build tree, even for a program that runs from it.
#define TESSARIN_EXTENSION_BUILD_DIR nullptr
#endif

namespace browser::webkit {

using glib::GUniquePtr;

bool LoadWebExtension(WebKitWebContext* context) {
    const std::string directory =
        ShippedFileFolder(TESSARIN_EXTENSION_BUILD_DIR, TESSARIN_EXTENSION_INSTALL_DIR);
    const GUniquePtr<char> file(
        g_build_filename(directory.c_str(), TESSARIN_EXTENSION_FILE, nullptr));
    if (!g_file_test(file.get(), G_FILE_TEST_IS_REGULAR)) {
        g_warning(
            "the program's web extension is not at %s: script files reach pages as they "
            "are, and a page whose script file starts the game cannot do so",
            file.get());
        return false;
    }
    // WebKit takes a folder, not a file, which is why the file itself is tested above.
    webkit_web_context_set_web_extensions_directory(context, directory.c_str());
    return true;
}

}  // namespace browser::webkit

#include <dlfcn.h>

#include "browser/webkit/engine_module.h"
#include "browser/webkit/shipped_files.h"
#include "glib/gobject_ptr.h"

// Where the build installs the engine's library, and what it names it.
#if !defined(TESSARIN_ENGINE_INSTALL_DIR) || !defined(TESSARIN_ENGINE_FILE)
#error "the build must say where the engine's library lies"
#endif
#ifndef TESSARIN_ENGINE_BUILD_DIR
#define TESSARIN_ENGINE_BUILD_DIR nullptr
#endif

namespace browser::webkit {

OpenedEngine OpenEngineModule(platform::gtk::GtkPlatformApplication& application,
                              const std::string& programName,
                              const navigation::ProgramAddresses& addresses) {
    const std::string folder =
        ShippedFileFolder(TESSARIN_ENGINE_BUILD_DIR, TESSARIN_ENGINE_INSTALL_DIR);
    const glib::GUniquePtr<char> file(
        g_build_filename(folder.c_str(), TESSARIN_ENGINE_FILE, nullptr));
    // Its own names stay its own: nothing of it stands in for the program's or the other way.
    // It stays loaded for the program's lifetime: its browsers live as long.
    void* library = dlopen(file.get(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return {nullptr, dlerror()};
    const auto open = reinterpret_cast<OpenEngineFunction>(dlsym(library, OpenEngineName));
    if (!open) return {nullptr, std::string(file.get()) + " is not the program's engine library"};
    return {std::unique_ptr<BrowserFactory>(open(application, programName.c_str(), addresses)), {}};
}

}  // namespace browser::webkit

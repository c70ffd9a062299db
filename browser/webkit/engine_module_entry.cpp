#include <type_traits>

#include "browser/webkit/engine_module.h"
#include "browser/webkit/webkit_browser_factory.h"

// The one entry of the engine's library; everything else in it is its own.
extern "C" __attribute__((visibility("default"))) browser::BrowserFactory* tessarin_open_engine(
    platform::gtk::GtkPlatformApplication& application, const char* programName,
    const browser::navigation::ProgramAddresses& addresses) {
    return new browser::webkit::WebKitBrowserFactory(application, programName, addresses);
}

// The program looks it up by this name and calls it as this type.
static_assert(std::is_same_v<decltype(&tessarin_open_engine), browser::webkit::OpenEngineFunction>);

#pragma once

#include <memory>
#include <string>

#include "browser/web_browser.h"
#include "browser/webkit/navigation/engine_address.h"
#include "platform/gtk/gtk_application.h"

// The engine's half of the program is a library of its own, which the program opens once its
// launcher is on screen: loading the engine and the hundred libraries it needs takes longer
// than putting a window on screen, and the player should see the launcher first.
namespace browser::webkit {

// What the library gives: browsers on the engine, for the program's application, named after
// `programName`, letting through the program's own addresses. Never null.
using OpenEngineFunction = BrowserFactory* (*)(platform::gtk::GtkPlatformApplication& application,
                                               const char* programName,
                                               const navigation::ProgramAddresses& addresses);
// The one name the library makes known.
inline constexpr const char* OpenEngineName = "tessarin_open_engine";

// Opens the library (from the build tree for a program that runs there, else from where the
// program is installed) and asks it for the browsers; the error says what went wrong when it
// cannot.
struct OpenedEngine {
    std::unique_ptr<BrowserFactory> browsers;
    std::string error;
};
OpenedEngine OpenEngineModule(platform::gtk::GtkPlatformApplication& application,
                              const std::string& programName,
                              const navigation::ProgramAddresses& addresses);

}  // namespace browser::webkit

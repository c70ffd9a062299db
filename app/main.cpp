#include <cstdio>
#include <cstdlib>
#include <string>

#include "address_box_text.h"  // written by the build from ADDRESS_BOX_TEXT
#include "app/build_channel.h"
#include "app/startup.h"
#include "browser/late_browser_factory.h"
#include "browser/webkit/engine/graphics_device.h"
#include "browser/webkit/engine_module.h"
#include "browser/webkit/ui_gl_driver.h"
#include "browser/webkit/user_folder_fallbacks.h"
#include "core/hand_off.h"
#include "platform/gtk/display_loss.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/gtk_toolkit.h"

#ifndef TESSARIN_ADDRESS_BOX_TEXT
#error "TESSARIN_ADDRESS_BOX_TEXT must give the launcher's address box its text"
#endif

namespace {
constexpr const char* ProgramName = "tessarin";
// The name the program's menu entry and icon are installed under (see data/).
constexpr const char* ApplicationId = "org.tessarin.Tessarin";
}  // namespace

int main() {
    // First: the toolkit and the engine read the user's folders once, at their start.
    const auto folderFallbacks = browser::webkit::UserFolderFallbacks::Prepare(ProgramName);
    // Without a GPU both the toolkit and the engine draw in software (see graphics_device.h),
    // and no GL driver is loaded into this process.
    using platform::gtk::GtkPlatformApplication;
    const bool hasGpu = browser::engine::HasRenderingGpu();
    if (!hasGpu) browser::webkit::LeaveGlDriverUnloadedHere();
    const auto toolkitGl = hasGpu ? GtkPlatformApplication::ToolkitGl::Allowed
                                  : GtkPlatformApplication::ToolkitGl::Off;
    if (!GtkPlatformApplication::OpenDisplay(toolkitGl)) {
        std::fprintf(stderr,
                     "%s: there is no display to show the window on (DISPLAY is not set or cannot "
                     "be opened).\nStart it from a desktop session, or under a virtual display:\n"
                     "  xvfb-run -a -s '-screen 0 1920x1080x24' ./%s\n",
                     ProgramName, ProgramName);
        return 1;
    }
    GtkPlatformApplication application;
    platform::gtk::GtkToolkit toolkit(application);
    // The hand-off address is the program's rule; the browser only has to let it through.
    const browser::navigation::ProgramAddresses addresses{std::string(core::ProgramScheme),
                                                          std::string(core::LoadGameAfterScheme),
                                                          std::string(core::LoadGameSchemeEnd)};
    // The launcher goes on screen first; the engine comes in behind it, and its pages load
    // from then on.
    browser::LateBrowserFactory browsers([&application, &addresses] {
        auto engine = browser::webkit::OpenEngineModule(application, ProgramName, addresses);
        if (!engine.browsers) {
            std::fprintf(stderr, "%s: the web engine cannot be started: %s\n", ProgramName,
                         engine.error.c_str());
            application.ShowException("The web engine cannot be started: " + engine.error);
            std::exit(1);
        }
        return std::move(engine.browsers);
    });
    application.AfterFirstFrame([&browsers] { browsers.BringEngineIn(); });
    platform::gtk::GtkShell shell(ApplicationId);
    // Without a display the program ends on the spot; the pages' processes end with it there
    // too, as on every other way out.
    platform::gtk::WhenDisplayLost([&browsers] { browsers.ShutDown(); });
    return RunProgram({application, toolkit, browsers, shell}, BuildChannelId,
                      TESSARIN_ADDRESS_BOX_TEXT);
}

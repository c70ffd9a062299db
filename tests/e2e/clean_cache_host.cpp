// The program with its clear-cache dialog shown, for the end-to-end tests only: nothing in the
// program itself shows the dialog. Everything else is the program as it ships.
#include <string>

#include "app/startup.h"
#include "browser/webkit/webkit_browser_factory.h"
#include "core/hand_off.h"
#include "launcher/program_state.h"
#include "platform/gtk/gtk_application.h"
#include "platform/gtk/gtk_shell.h"
#include "platform/gtk/gtk_toolkit.h"

int main() {
    if (!platform::gtk::GtkPlatformApplication::OpenDisplay()) return 1;
    platform::gtk::GtkPlatformApplication application;
    platform::gtk::GtkToolkit toolkit(application);
    browser::webkit::WebKitBrowserFactory browsers(
        application, "tessarin",
        {std::string(core::ProgramScheme), std::string(core::LoadGameAfterScheme),
         std::string(core::LoadGameSchemeEnd)});
    platform::gtk::GtkShell shell("org.tessarin.Tessarin");
    ProgramForms forms = CreateProgramForms({application, toolkit, browsers, shell}, 67);
    forms.cleanCache->Form().BringToFront();
    application.Run();
    browsers.ShutDown();
    application.SetMessageFilter(nullptr);
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    return 0;
}

#include "browser/webkit/ui_gl_driver.h"

#include <EGL/egl.h>
#include <glib.h>

namespace browser::webkit {
namespace {
// The GL dispatch library reads its list of drivers from these, once, on its first call.
constexpr const char* DriverFilesVariable = "__EGL_VENDOR_LIBRARY_FILENAMES";
constexpr const char* DriverFoldersVariable = "__EGL_VENDOR_LIBRARY_DIRS";
}  // namespace

void LeaveGlDriverUnloadedHere() {
    if (g_getenv(DriverFilesVariable) || g_getenv(DriverFoldersVariable)) return;
    // A list that names no driver; the first call reads it, and every display this process
    // opens afterwards fails, so the engine shows its pages without GL.
    g_setenv(DriverFilesVariable, "/dev/null", TRUE);
    eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // The page processes inherit the environment as it is when they start.
    g_unsetenv(DriverFilesVariable);
}

}  // namespace browser::webkit

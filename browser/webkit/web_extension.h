#pragma once

#include <webkit2/webkit2.h>

namespace browser::webkit {

// Gives the engine the program's extension of its web process, which routes the script files of
// the pages that RoutedPages names: from the build tree for a program that runs there, else from
// where the program is installed. Call before the context starts a web process. Without the
// extension pages load as they would without it, and a warning says what that costs; false then.
bool LoadWebExtension(WebKitWebContext* context);

}  // namespace browser::webkit

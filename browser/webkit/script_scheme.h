#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "browser/navigation/engine_address.h"
#include "browser/navigation/script_cache.h"
#include "browser/navigation/script_route.h"

namespace browser::webkit {

// Serves the program's script schemes in `context`: each routed address is fetched as the
// original through the engine, on behalf of the page that asked, and arrives as the server sent
// it, but for the engine's spelling of the refused address in a script file that spells it the
// page's way. A file the server lets be cached is served from `cache` while it stays fresh:
// the engine's own cache never sees a fetch of the program's. The context owns what the
// handler needs.
void ServeScriptSchemes(WebKitWebContext* context, const navigation::ScriptSchemes& schemes,
                        const navigation::AddressSpelling& spelling,
                        std::shared_ptr<navigation::ScriptCache> cache);

}  // namespace browser::webkit

#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/route/script_cache.h"
#include "browser/webkit/routed_pages.h"

namespace browser::webkit {

// Serves the program's script schemes in `context`, sealed: only the script files that the
// extension routed for a page of `routes` (they carry the run's route key), everything else a
// network error. Each is fetched as the original through the engine, with the cookies a browser
// would send for the page that asked or with none, and arrives as the server sent it, but for
// the engine's spelling of the refused address in a script file that spells it the page's way.
// A file the server lets be cached is served from `cache` while it stays fresh: the engine's
// own cache never sees a fetch of the program's. The context owns what the handler needs.
void ServeScriptSchemes(WebKitWebContext* context, std::shared_ptr<RoutedPages> routes,
                        const navigation::AddressSpelling& spelling,
                        std::shared_ptr<route::ScriptCache> cache);

}  // namespace browser::webkit

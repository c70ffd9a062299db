#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/route/script_cache.h"
#include "browser/webkit/routed_pages.h"

namespace browser::webkit {

// Serves the program's script schemes in `context`, sealed: only the script files that the
// extension routed for a page of `routes` (they carry the run's route key), everything else a
// network error. Each is fetched as the original by the program itself, as the engine would
// have fetched it for the page that asked: with the engine's request headers (its Referer under
// the page's rule, the fetch metadata), the cookies a browser sends with it, the engine's proxy
// and certificate rule; cookies the answer sets go to the engine's store. It arrives as the
// server sent it, but for the engine's spelling of the refused address in a script file that
// spells it the page's way. `cache` keeps what the server lets be kept, across starts, and is
// asked again as the server's caching headers say. `hstsFile` is the engine's store of sites
// reached over https only (empty: none). The context owns what the handler needs.
void ServeScriptSchemes(WebKitWebContext* context, std::shared_ptr<RoutedPages> routes,
                        const navigation::AddressSpelling& spelling,
                        std::shared_ptr<route::ScriptCache> cache, std::string hstsFile);

}  // namespace browser::webkit

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "browser/webkit/navigation/engine_address.h"
#include "browser/webkit/route/script_route.h"

namespace browser::navigation {

// The navigation script (navigation_script.js, given as `script`) as it goes into every frame:
// reporting through message channel `channel` with `key`, and giving pages the engine's
// spelling of the refused address; the errors of script files routed through `routeSchemes`
// name their own addresses. Nothing when the script has lost a placeholder.
std::optional<std::string> NavigationScript(std::string_view script, std::string_view channel,
                                            std::string_view key, const AddressSpelling& spelling,
                                            const route::ScriptSchemes& routeSchemes);

}  // namespace browser::navigation

/*
 * Turns the channel, the key, the address spellings and the schemes into script literals and has
 * FillScript put them into the navigation script's placeholders.
 */
#include "browser/webkit/navigation/navigation_script.h"

#include "browser/page_script.h"
#include "browser/webkit/navigation/script_template.h"

namespace browser::navigation {

std::optional<std::string> NavigationScript(std::string_view script, std::string_view channel,
                                            std::string_view key, const AddressSpelling& spelling,
                                            const route::ScriptSchemes& routeSchemes) {
    // The names on the left must match the script's placeholders. An empty result of FillScript
    // goes to the caller as it is, so a script is never handed on half filled.
    return FillScript(script,
                      {{"channel", ScriptStringLiteral(channel)},
                       {"key", ScriptStringLiteral(key)},
                       {"pageSpelling", ScriptStringLiteral(spelling.PageSpelling())},
                       {"engineSpelling", ScriptStringLiteral(spelling.EngineSpelling())},
                       {"scheme", ScriptStringLiteral(spelling.Scheme())},
                       {"schemeEnd", ScriptStringLiteral(spelling.SchemeEnd())},
                       {"routeSchemes", "[" + ScriptStringLiteral(routeSchemes.http) + ", " +
                                            ScriptStringLiteral(routeSchemes.https) + "]"}});
}

}  // namespace browser::navigation

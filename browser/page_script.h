#pragma once

#include <string>
#include <string_view>

// Late-bound page access, written as page scripts: the page itself picks its style root and sets
// a property, so the program needs no document object model of its own.
namespace browser {

// A script expression for the element that carries page-wide styles: documentElement in
// standards mode (compatMode "CSS1Compat", in any letter case), otherwise body. It throws in the
// page when there is no document.
std::string GetPageRoot();

// A script statement that sets property `name` of the object that `objectExpression` yields to
// `text`, as a string. Throws in the page when the object is missing.
std::string SetPageProperty(std::string_view objectExpression, std::string_view name,
                            std::string_view text);

// Runs `script` once the document has a body: at once when it has one, otherwise when its
// parsing is done. A page that has only just been committed may have none yet.
std::string WhenBodyReady(std::string_view script);

// A script that turns the page's scroll bars off on its style root; a page without one keeps
// them.
std::string HideScrollBarsScript();

// UTF-8 `text` as a single-quoted script string literal that stays inert whatever it holds,
// in a script and in markup alike. Every text the program puts into a script goes through here.
std::string ScriptStringLiteral(std::string_view text);

}  // namespace browser

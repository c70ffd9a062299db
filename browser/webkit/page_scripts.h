#pragma once

#include <string>

namespace browser::webkit {

// The text of a page script compiled into the program (browser/webkit/navigation/*.js), by file
// name.
std::string PageScriptText(const char* fileName);

}  // namespace browser::webkit

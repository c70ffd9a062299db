#pragma once

#include <string>

namespace browser::webkit {

// The folder of a library that ships with the program: the build tree's, for a program that
// runs from the build tree it was built in (tests, demos), else the one installed below the
// program's own prefix. `buildTreeFolder` is null where the build leaves the tree's copies out.
std::string ShippedFileFolder(const char* buildTreeFolder, const char* installFolder);

}  // namespace browser::webkit

#pragma once

#include <string>

namespace browser::webkit {

// 128 random bits from the system's source, in hex: a secret of the program's for this run.
std::string RandomKey();

}  // namespace browser::webkit

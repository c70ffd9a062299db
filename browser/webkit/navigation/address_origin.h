#pragma once

#include <string>
#include <string_view>

namespace browser::navigation {

// The origin of a web address as a request's Origin header names it ("http://host:port", the
// port only where it is not the scheme's own); empty for an address without a host.
std::string AddressOrigin(std::string_view address);

}  // namespace browser::navigation

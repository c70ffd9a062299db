// The route of script files through the program's own schemes, over any address a page asks
// for. Input: program name NUL address.

#include <glib.h>

#include "browser/navigation/address_scheme.h"
#include "browser/webkit/navigation/address_origin.h"
#include "browser/webkit/route/script_route.h"
#include "fuzz/fuzz_check.h"

namespace nav = browser::navigation;
namespace route = browser::route;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::Text(data, size);
    const std::string_view name = fuzz::TakeField(rest);
    const std::string_view address = rest;
    // The program's name is its own, a constant that makes a valid scheme.
    const bool validName = !name.empty() && name.find(':') == std::string_view::npos &&
                           nav::AddressScheme(std::string(name) + "-http:").has_value();
    const route::ScriptSchemes schemes = route::ScriptSchemesOf(validName ? name : "tessarin");

    // Only http and https are routed; there and back changes nothing but the scheme's case.
    const auto scheme = nav::AddressScheme(address);
    const auto routed = route::RoutedAddress(address, schemes);
    FUZZ_CHECK(routed.has_value() == (scheme == "http" || scheme == "https"));
    if (routed) {
        FUZZ_CHECK(routed->ends_with(address.substr(address.find(':'))));
        const auto original = route::OriginalAddress(*routed, schemes);
        FUZZ_CHECK(original && *original == *scheme + std::string(address.substr(scheme->size())));
    }
    if (const auto original = route::OriginalAddress(address, schemes)) {
        FUZZ_CHECK(scheme == schemes.http || scheme == schemes.https);
        FUZZ_CHECK(original->starts_with("http"));
    }
    // An origin is a scheme, "://", a host and a port, and never a path, query or fragment.
    const std::string origin = nav::AddressOrigin(address);
    if (!origin.empty()) {
        FUZZ_CHECK(origin.find("://") != std::string::npos);
        FUZZ_CHECK(origin.find_first_of("/?#", origin.find("://") + 3) == std::string::npos);
    }
    return 0;
}

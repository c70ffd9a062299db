// The two spellings of the program's refused address, the rewrite of a page's code into the
// engine's spelling, and the form and stem helpers, over any program address and any address or
// text a page gives. Input: scheme NUL refused-part NUL reported-address-or-text NUL form-action
// NUL form-query NUL scheme-end.

#include <glib.h>

#include "browser/navigation/address_scheme.h"
#include "browser/navigation/own_addresses.h"
#include "browser/webkit/navigation/engine_address.h"
#include "fuzz/fuzz_check.h"

namespace nav = browser::navigation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::Text(data, size);
    const std::string_view scheme = fuzz::TakeField(rest);
    const std::string_view refused = fuzz::TakeField(rest);
    const std::string_view reported = fuzz::TakeField(rest);
    const std::string_view action = fuzz::TakeField(rest);
    const std::string_view query = fuzz::TakeField(rest);
    const std::string_view schemeEnd = rest;

    const nav::AddressSpelling spelling(
        {std::string(scheme), std::string(refused), std::string(schemeEnd)});
    const std::string& page = spelling.PageSpelling();
    const std::string& engine = spelling.EngineSpelling();
    FUZZ_CHECK(page == refused);
    // The engine's spelling is the page's with at most one "?" put in.
    FUZZ_CHECK(engine == page || (engine.size() == page.size() + 1 && [&] {
                   const auto at = engine.find('?');
                   return at != std::string::npos &&
                          engine.substr(0, at) + engine.substr(at + 1) == page;
               }()));
    FUZZ_CHECK(spelling.PageAddress(engine) == page);
    // A reported address without the engine's spelling in it passes unchanged.
    const std::string mapped = spelling.PageAddress(reported);
    if (engine.empty() || reported.find(engine) == std::string_view::npos) {
        FUZZ_CHECK(mapped == reported);
    }
    // A page's code in the engine's spelling reads back as the page wrote it, as long as the page
    // did not write the engine's spelling itself.
    const std::optional<std::string> text = spelling.EngineText(reported);
    if (engine == page) FUZZ_CHECK(!text);
    if (text && reported.find(engine) == std::string_view::npos) {
        FUZZ_CHECK(spelling.PageAddress(*text) == reported);
    }
    // Only an address after the marked scheme in another letter case keeps the page's spelling.
    if (!text && schemeEnd.empty() && engine != page) {
        FUZZ_CHECK(reported.find(page) == std::string_view::npos);
    }

    // The program's address is spelt as marked addresses spell it: any first character, then
    // the rest of the scheme exactly, then ":".
    const std::string address = std::string(scheme) + ":" + std::string(reported);
    const bool validScheme = scheme.size() >= 2 && g_ascii_isalpha(scheme[0]) &&
                             scheme.find_first_not_of(
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 "0123456789+-.") == std::string_view::npos;
    if (validScheme) {
        FUZZ_CHECK(nav::IsProgramAddress(address, scheme));
        FUZZ_CHECK(nav::IsProgramAddress("?" + address.substr(1), scheme));
    }
    for (const std::string_view other : {reported, action, query}) {
        if (nav::IsProgramAddress(other, scheme)) {
            const std::string written = nav::WrittenAddress(other);
            FUZZ_CHECK(written.size() > scheme.size() && written[scheme.size()] == ':' &&
                       written.substr(1, scheme.size() - 1) == scheme.substr(1));
        }
    }

    // A GET form keeps its action's stem and fragment, with the form's query in between.
    const std::string get = nav::FormGetAddress(action, query);
    FUZZ_CHECK(nav::AddressStem(get) == nav::AddressStem(action));
    const auto hash = action.find('#');
    if (hash != std::string_view::npos) FUZZ_CHECK(get.ends_with(action.substr(hash)));
    FUZZ_CHECK(nav::AddressStem(action).size() <= action.size());
    return 0;
}

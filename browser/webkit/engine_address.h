#pragma once

#include <string>
#include <string_view>

// The program's hand-off address, "client://loadgame|<game address>", as the page wrote it and
// as the engine takes it. The engine refuses the "|" in the host whenever a script hands the
// address over, so the page script spells it "client://loadgame?|<game address>" in the page's
// markup and code: the host ends before the "?", and what follows is a query, which the engine
// keeps as it is. Addresses the engine reports are mapped back before the program sees them.
namespace browser::webkit {

inline constexpr std::string_view PageSpelling = "//loadgame|";
inline constexpr std::string_view EngineSpelling = "//loadgame?|";

// The address as the page wrote it.
inline std::string PageAddress(std::string_view engineAddress) {
    std::string out;
    out.reserve(engineAddress.size());
    for (std::size_t at = 0;;) {
        const auto found = engineAddress.find(EngineSpelling, at);
        if (found == std::string_view::npos) {
            out += engineAddress.substr(at);
            return out;
        }
        out += engineAddress.substr(at, found - at);
        out += PageSpelling;
        at = found + EngineSpelling.size();
    }
}

inline bool HasScheme(std::string_view address, std::string_view scheme) {
    if (address.size() <= scheme.size() || address[scheme.size()] != ':') return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = address[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i])
            return false;
    }
    return true;
}

// Where a GET form with this action goes: the action with its query replaced by the form's, as
// the engine does for an address it can parse. Everything after the first "?" is the query, so
// the game address keeps its path.
inline std::string FormGetAddress(std::string_view action, std::string_view query) {
    const auto hash = action.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? "" : action.substr(hash);
    std::string_view base = action.substr(0, hash);
    base = base.substr(0, base.find('?'));
    std::string out(base);
    out += '?';
    out += query;
    out += fragment;
    return out;
}

// The address without its query and fragment: a form's action and the address the engine made
// of it agree on this much.
inline std::string_view AddressStem(std::string_view address) {
    return address.substr(0, address.find_first_of("?#"));
}

}  // namespace browser::webkit

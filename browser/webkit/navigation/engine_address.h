#pragma once

#include <optional>
#include <string>
#include <string_view>

// Addresses of the program's own, and how the engine is brought to let a page navigate to them.
namespace browser::navigation {

// What the program needs the browser to let through, whichever way a page navigates there,
// though no engine loads such addresses.
struct ProgramAddresses {
    // The scheme of the program's own addresses: "x" for "x:...". A page's window.open of one is
    // told to the program instead of opening a window.
    std::string scheme;
    // What follows "scheme:" in the one address the engine refuses when a script navigates to
    // it, up to where the page's own part begins (say "//marker|"): its host holds a character
    // no host may hold.
    std::string refusedPart;
    // How marked addresses spell the end of the scheme, letter case included ("lient" for
    // "client"). The engine gives every scheme in lower case, so a page's address whose scheme
    // ends so in another letter case is left as the page wrote it and never becomes the
    // program's: the page's own code fails to navigate there, as it would to any bad address.
    std::string schemeEnd;
};

// The refused address in two spellings: the page's, and the engine's, which the engine takes.
// The engine's spelling has a "?" before the first character that may not stand in a host, so
// the host ends there and what follows is a query, which the engine keeps as it is. Pages are
// given the engine's spelling before their code runs, and addresses the engine reports are mapped
// back before the program sees them.
class AddressSpelling {
  public:
    explicit AddressSpelling(const ProgramAddresses& addresses);

    // The scheme in lower case.
    const std::string& Scheme() const { return scheme_; }
    const std::string& PageSpelling() const { return page_; }
    const std::string& EngineSpelling() const { return engine_; }

    // The address as the page wrote it.
    std::string PageAddress(std::string_view engineAddress) const;
    // `text` (a page's code or markup) with every page spelling the engine's, but for those after
    // a scheme that ends in another letter case than the marked one; nothing when there is none.
    // Text in any encoding that keeps ASCII as it is (UTF-8, the legacy code pages) stays as it
    // was byte for byte elsewhere.
    std::optional<std::string> EngineText(std::string_view text) const;

    const std::string& SchemeEnd() const { return schemeEnd_; }

  private:
    bool AfterOtherSchemeCase(std::string_view text, std::size_t at) const;

    std::string scheme_;
    std::string schemeEnd_;
    std::string page_;
    std::string engine_;
};

// Where a GET form with this action goes: the action with its query replaced by the form's, as
// the engine does for an address it can parse. Everything after the first "?" is the query, so
// an address that follows the refused part keeps its path.
std::string FormGetAddress(std::string_view action, std::string_view query);

// The address without its query and fragment: a form's action and the address the engine made
// of it agree on this much.
std::string_view AddressStem(std::string_view address);

}  // namespace browser::navigation

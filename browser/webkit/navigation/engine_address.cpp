/*
 * Derives the engine's spelling of the refused address once, at construction, and then swaps the
 * two spellings in text: EngineText on the way to the engine, PageAddress on the way back. Where
 * both spellings are the same, neither changes anything. The free functions at the end cut
 * addresses apart at "?" and "#" and share no state with the class.
 */
#include "browser/webkit/navigation/engine_address.h"

#include "text/ascii_text.h"

namespace browser::navigation {

namespace {

// The characters that may not stand in the host of an address with a scheme of its own (a
// "forbidden host code point" of the URL standard), but for those that end the host or that
// a host has a use for.
constexpr std::string_view NotInHost{"\0\t\n\r <>\\^|", 10};

// "//marker|" becomes "//marker?|". Text that does not start with "//", or whose host holds none
// of these characters, comes back unchanged.
std::string EngineSpellingOf(std::string_view page) {
    if (!page.starts_with("//")) return std::string(page);
    // The host keeps its leading slashes, so that a position found in it is also one in `page`.
    const std::string_view host = page.substr(0, page.find_first_of("/?#", 2));
    const auto refused = host.find_first_of(NotInHost, 2);
    if (refused == std::string_view::npos) return std::string(page);
    std::string engine(page.substr(0, refused));
    engine += '?';
    engine += page.substr(refused);
    return engine;
}

}  // namespace

AddressSpelling::AddressSpelling(const ProgramAddresses& addresses)
    : scheme_(text::AsciiLower(addresses.scheme)),
      schemeEnd_(addresses.schemeEnd),
      page_(addresses.refusedPart),
      engine_(EngineSpellingOf(addresses.refusedPart)) {}

std::string AddressSpelling::PageAddress(std::string_view engineAddress) const {
    // This also covers an empty refused part: an empty spelling would be found at every position
    // and the loop below would never advance.
    if (page_ == engine_) return std::string(engineAddress);
    std::string out;
    out.reserve(engineAddress.size());
    for (std::size_t at = 0;;) {
        const auto found = engineAddress.find(engine_, at);
        if (found == std::string_view::npos) {
            out += engineAddress.substr(at);
            return out;
        }
        out += engineAddress.substr(at, found - at);
        out += page_;
        at = found + engine_.size();
    }
}

bool AddressSpelling::AfterOtherSchemeCase(std::string_view text, std::size_t at) const {
    // The end of the scheme and its ":". With "lient", the text before `at` must end in "lient:"
    // in some other letter case, such as "LIENT:", to count.
    const std::size_t length = schemeEnd_.size() + 1;
    if (schemeEnd_.empty() || at < length || text[at - 1] != ':') return false;
    const std::string_view written = text.substr(at - length, schemeEnd_.size());
    return written != schemeEnd_ && text::AsciiLower(written) == text::AsciiLower(schemeEnd_);
}

std::optional<std::string> AddressSpelling::EngineText(std::string_view text) const {
    if (page_ == engine_) return std::nullopt;
    std::optional<std::string> out;
    std::size_t done = 0;
    for (auto at = text.find(page_); at != std::string_view::npos;
         at = text.find(page_, at + page_.size())) {
        // `done` stays where it is, so the spelling passed over is copied unchanged with the next
        // piece.
        if (AfterOtherSchemeCase(text, at)) continue;
        if (!out) out.emplace().reserve(text.size() + 16);
        *out += text.substr(done, at - done);
        *out += engine_;
        done = at + page_.size();
    }
    if (out) *out += text.substr(done);
    return out;
}

std::string FormGetAddress(std::string_view action, std::string_view query) {
    // The fragment is cut off first, so that a "?" inside it is not taken for the query:
    // "a?x=1#b?c" with query "q=2" gives "a?q=2#b?c".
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

std::string_view AddressStem(std::string_view address) {
    return address.substr(0, address.find_first_of("?#"));
}

}  // namespace browser::navigation

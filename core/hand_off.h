#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a login page starts the game: by navigating to a marked address. Addresses here are the
// 8-bit text of the address, as the launcher sees it.
namespace core {

// The start-of-game marker and what a page puts before it: one character, then the marker, 18
// characters in all, then the game address.
inline constexpr std::string_view LoadGameMarker = "lient://loadgame|";
inline constexpr std::size_t LoadGamePrefixLength = 18;
// The scheme of the program's own addresses, such as the hand-off address. No web engine loads
// them, so the browser must let every navigation to one reach the program.
inline constexpr std::string_view ProgramScheme = "client";
static_assert(LoadGameMarker.starts_with(ProgramScheme.substr(1)) &&
                  LoadGameMarker.substr(ProgramScheme.size() - 1).starts_with(":"),
              "the marker is the program's scheme after its first letter");
// The hand-off address after "client:", up to the game address. Its host holds a "|", which no
// host may hold, so engines refuse the address when a script navigates to it: the browser must
// see that it reaches the program all the same.
inline constexpr std::string_view LoadGameAfterScheme = LoadGameMarker.substr(ProgramScheme.size());
// How the marker spells the end of the scheme, letter case included: the marker search is
// case-sensitive, so the browser must leave an address spelt otherwise as the page wrote it.
inline constexpr std::string_view LoadGameSchemeEnd =
    LoadGameMarker.substr(0, ProgramScheme.size() - 1);

// The other way to start: the whole address is the game address.
inline constexpr std::string_view OpenModeMarker = "openmode=1";

enum class HandOffKind {
    None,
    // The marked navigation itself goes on in the game window, with its post data and headers.
    LoadGame,
    // The game window opens the whole address.
    OpenMode,
};

struct HandOff {
    HandOffKind kind = HandOffKind::None;
    std::string gameAddress;
    friend bool operator==(const HandOff&, const HandOff&) = default;
};

// Before a navigation: the start-of-game marker anywhere in the address wins; the game address
// is then everything after the 18th character of the whole address, wherever the marker stood.
// Failing that, "openmode=1" anywhere starts the game with the whole address. Both searches
// are case-sensitive.
HandOff HandOffBeforeNavigate(std::string_view address);

// After a completed navigation only the start-of-game marker counts.
std::optional<std::string> HandOffAfterNavigate(std::string_view address);

}  // namespace core

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The addresses that no page of the program's browsers opens a window on, and no pop-up goes to,
// whichever engine shows them.
namespace browser::navigation {

// Whether an address names a file of this machine ("file:" in any letter case). No page may
// take a view, a frame or a window there: the launcher and the game show partners' pages, never
// the player's files.
bool IsLocalFileAddress(std::string_view address);

// Whether an address is the program's own, spelt as marked addresses spell the program's
// scheme: any one character, then the scheme from its second letter on, letter case included,
// then ":" ("?lient:" for "client"). No engine loads one: it is how the program's own page
// reaches the program (the game hand-off).
bool IsProgramAddress(std::string_view address, std::string_view programScheme);

// What the program keeps to itself.
struct OwnAddresses {
    // The scheme of the program's own addresses ("client").
    std::string programScheme;
    // Further schemes of the program's own, in lower case, that only its own code may load.
    std::vector<std::string> schemes;
};

// Where no page, frame or window of the program goes: files of this machine and the program's
// further schemes. A view asked to go there stays on the page it shows, and the program hears
// nothing of it. (The program's own address is not among them: the program's page asks the
// program by navigating there.)
bool IsRefusedInView(std::string_view address, const OwnAddresses& own);

// Where no pop-up goes: the above, and the program's own address too, since a pop-up never
// hands the game over.
bool IsRefusedInPopup(std::string_view address, const OwnAddresses& own);

}  // namespace browser::navigation

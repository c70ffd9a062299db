#pragma once

// Scripts that make the launcher's page blend into its art.
namespace launcher_scripts {

// "loading" is followed by two horizontal ellipses (U+2026), not full stops. The line is added to
// the blank page rather than written with document.write: on a finished page that would reopen
// the document, and reopening a document cancels the login page that is already on its way.
inline constexpr const char* Placeholder =
    "document.body.insertAdjacentHTML('beforeend', '<p align=\"center\"><font color=\"#cccccc\">"
    "loading\u2026\u2026</font></p>');";
inline constexpr const char* Background = "document.body.style.backgroundColor='#0e0905';";
inline constexpr const char* NoScroll = "document.body.scroll='no';";

}  // namespace launcher_scripts

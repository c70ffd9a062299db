#pragma once

#include <string>

#include "browser/page_trouble.h"

// The short texts a window shows in place of a page it cannot show, in the program's language.
namespace core {

// The game's page keeps ending its process, and the window has stopped reloading it.
std::string GameCrashLoopNotice();
// The same for the launcher's login page, which the player cannot reload.
std::string LoginCrashLoopNotice();

// The page at `address` was not shown because its server's certificate did not verify.
std::string CertificateNotice(const std::string& address, browser::CertificateProblems problems);

// The page at `address` could not be loaded for a reason of the network; the window tries
// again by itself. The game's notice adds that F5 tries at once.
std::string LoginLoadFailureNotice(const std::string& address, browser::LoadFailure why);
std::string GameLoadFailureNotice(const std::string& address, browser::LoadFailure why);

}  // namespace core

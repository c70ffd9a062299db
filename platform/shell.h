#pragma once

#include <optional>
#include <string>

#include "platform/message.h"

namespace platform {

// The user's folders that a program's shortcuts may go to.
struct UserFolders {
    // The desktop directory; none when the user has no desktop (it does not exist, or it is
    // the home folder itself, which is how a desktop is switched off).
    std::optional<std::string> desktop;
    std::string programs;  // where the user's menu entries live
    std::string startup;   // where the user's autostart entries live
};

// The desktop around the program: the user's default handlers and folders, and the program's
// own file and icon.
class Shell {
  public:
    virtual ~Shell() = default;

    // Hands the address to the user's default handler for it (a web address goes to the default
    // browser), with the window as the parent of anything the desktop shows. Nothing is
    // reported when no handler takes it or it fails.
    virtual void OpenAddress(WindowHandle parent, const std::string& address) = 0;

    // The program file's full path; empty when it cannot be found.
    virtual std::string ProgramPath() const = 0;
    // The program's icon, as a Desktop Entry names it.
    virtual std::string ProgramIcon() const = 0;

    virtual UserFolders Folders() const = 0;

    // Creates the file `fileName` in `directory` with `text`, executable and, where the desktop
    // supports it, trusted to start without a warning. An existing file of that name, or a
    // link, is left as it is and nothing is written; so is a half-written file removed again.
    // Whether the file was written.
    virtual bool CreateDesktopEntry(const std::string& directory, const std::string& fileName,
                                    const std::string& text) = 0;
};

}  // namespace platform

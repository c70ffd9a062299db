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

// What a program shortcut holds. It starts the program without arguments, from no particular
// folder; the description is what the desktop shows about it (a comment, a tooltip).
struct ShortcutFields {
    std::string target;  // the program file's full path
    std::string description;
};

// The desktop around the program: the user's default handlers and folders, the program's own
// file, and shortcuts in the desktop's own form.
class Shell {
  public:
    virtual ~Shell() = default;

    // Hands the address to the user's default handler for it (a web address goes to the default
    // browser), with the window as the parent of anything the desktop shows. Nothing is
    // reported when no handler takes it or it fails.
    virtual void OpenAddress(WindowHandle parent, const std::string& address) = 0;

    // The program file's full path; empty when it cannot be found.
    virtual std::string ProgramPath() const = 0;

    virtual UserFolders Folders() const = 0;

    // Creates the shortcut `name` in `directory` in the desktop's own form: a Desktop Entry
    // NAME.desktop, a shell link NAME.lnk. An existing file of that name, or a link, is left as
    // it is and nothing is written; so is a half-written file removed again. Fields that the
    // desktop's form cannot carry faithfully write nothing. Whether the shortcut was written.
    virtual bool CreateShortcut(const std::string& directory, const std::string& name,
                                const ShortcutFields& fields) = 0;
};

}  // namespace platform

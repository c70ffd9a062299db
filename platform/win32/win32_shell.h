#pragma once

#include <string>

#include "platform/shell.h"

namespace platform::win32 {

// The Windows shell: addresses go to the user's default handlers through ShellExecuteW, the
// folders are the user's known folders, and a shortcut is a shell link (NAME.lnk) written by the
// system's shell-link object. Paths are Windows' own, with backslashes, in UTF-8.
class Win32Shell : public Shell {
  public:
    void OpenAddress(WindowHandle parent, const std::string& address) override;
    std::string ProgramPath() const override;
    UserFolders Folders() const override;
    // A shell link to `fields.target` described by `fields.description`, shown normally, with
    // no arguments, working folder, icon or hot key.
    bool CreateShortcut(const std::string& directory, const std::string& name,
                        const ShortcutFields& fields) override;
};

}  // namespace platform::win32

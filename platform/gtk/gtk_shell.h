#pragma once

#include <string>

#include "platform/shell.h"

namespace platform::gtk {

// The Linux desktop: addresses go to the user's default handlers (through the desktop portal
// where GTK uses one), the folders are the XDG user directories, and the program's icon is the
// one installed beside it in the hicolor theme.
class GtkShell : public Shell {
  public:
    // `iconName`: the program's icon in the icon theme, as installed.
    explicit GtkShell(std::string iconName);

    void OpenAddress(WindowHandle parent, const std::string& address) override;
    std::string ProgramPath() const override;
    UserFolders Folders() const override;
    // A Desktop Entry, executable and, where the desktop supports it, trusted to start without
    // a warning.
    bool CreateShortcut(const std::string& directory, const std::string& name,
                        const ShortcutFields& fields) override;

    // The program's icon, as a Desktop Entry names it.
    std::string ProgramIcon() const;

  private:
    std::string iconName_;
};

}  // namespace platform::gtk

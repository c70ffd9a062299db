#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace platform::headless {

// A desktop in memory, shaped like a Linux one: addresses handed to it are recorded, and
// shortcuts land as Desktop Entries in a map of files that the test can look at and plant files
// in.
class HeadlessShell : public Shell {
  public:
    struct OpenedAddress {
        WindowHandle parent;
        std::string address;
        friend bool operator==(const OpenedAddress&, const OpenedAddress&) = default;
    };

    void OpenAddress(WindowHandle parent, const std::string& address) override;
    std::string ProgramPath() const override { return programPath; }
    UserFolders Folders() const override { return folders; }
    bool CreateShortcut(const std::string& directory, const std::string& name,
                        const ShortcutFields& fields) override;

    std::string programPath = "/home/player/Games/tessarin";
    // The icon that the Desktop Entries name.
    std::string programIcon = "org.tessarin.Tessarin";
    UserFolders folders{"/home/player/Desktop", "/home/player/.local/share/applications",
                        "/home/player/.config/autostart"};
    // Creating a file fails while this is set, as on a full disk.
    bool failWrites = false;

    struct CreateRequest {
        ShortcutFields fields;
        std::string path;  // the Desktop Entry's
        std::string text;  // empty when no Desktop Entry can carry the fields
    };

    std::vector<OpenedAddress> opened;
    // Every file of the desktop by its full path, and every shortcut asked for, in order.
    std::map<std::string, std::string> files;
    std::vector<CreateRequest> createRequests;
};

}  // namespace platform::headless

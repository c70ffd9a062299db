#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace platform::headless {

// A desktop in memory: addresses handed to it are recorded, and desktop entries land in a map
// of files that the test can look at and plant files in.
class HeadlessShell : public Shell {
  public:
    struct OpenedAddress {
        WindowHandle parent;
        std::string address;
        friend bool operator==(const OpenedAddress&, const OpenedAddress&) = default;
    };

    void OpenAddress(WindowHandle parent, const std::string& address) override;
    std::string ProgramPath() const override { return programPath; }
    std::string ProgramIcon() const override { return programIcon; }
    UserFolders Folders() const override { return folders; }
    bool CreateDesktopEntry(const std::string& directory, const std::string& fileName,
                            const std::string& text) override;

    std::string programPath = "/home/player/Games/tessarin";
    std::string programIcon = "org.tessarin.Tessarin";
    UserFolders folders{"/home/player/Desktop", "/home/player/.local/share/applications",
                        "/home/player/.config/autostart"};
    // Creating a file fails while this is set, as on a full disk.
    bool failWrites = false;

    struct CreateRequest {
        std::string path;
        std::string text;
    };

    std::vector<OpenedAddress> opened;
    // Every file of the desktop by its full path, and every entry asked for, in order.
    std::map<std::string, std::string> files;
    std::vector<CreateRequest> createRequests;
};

}  // namespace platform::headless

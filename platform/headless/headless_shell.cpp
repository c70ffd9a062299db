#include "platform/headless/headless_shell.h"

namespace platform::headless {

void HeadlessShell::OpenAddress(WindowHandle parent, const std::string& address) {
    opened.push_back({parent, address});
}

bool HeadlessShell::CreateDesktopEntry(const std::string& directory, const std::string& fileName,
                                       const std::string& text) {
    const std::string path = directory + "/" + fileName;
    createRequests.push_back({path, text});
    if (failWrites || files.contains(path)) return false;
    files.emplace(path, text);
    return true;
}

}  // namespace platform::headless

/*
 * Records opened addresses and writes shortcuts as Desktop Entry text into a map in memory instead
 * of a disk.
 */
#include "platform/headless/headless_shell.h"

#include "platform/xdg/desktop_entry_text.h"

namespace platform::headless {

void HeadlessShell::OpenAddress(WindowHandle parent, const std::string& address) {
    opened.push_back({parent, address});
}

bool HeadlessShell::CreateShortcut(const std::string& directory, const std::string& name,
                                   const ShortcutFields& fields) {
    const std::string path = directory + "/" + xdg::DesktopEntryFileName(name);
    const auto text = xdg::DesktopEntryText({.name = name,
                                             .comment = fields.description,
                                             .program = fields.target,
                                             .icon = programIcon});
    // Noted before the checks below, so a test also sees the requests that fail.
    createRequests.push_back({fields, path, text.value_or("")});
    // A file already at that path is kept and the call fails, so asking twice for one name
    // succeeds only once.
    if (!text || failWrites || files.contains(path)) return false;
    files.emplace(path, *text);
    return true;
}

}  // namespace platform::headless

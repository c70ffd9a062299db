#pragma once

#include <string>

namespace platform::gtk {

// Creates `directory`/`fileName` holding `text`, executable by its owner. The file must not
// exist yet: an existing file, or a symbolic link planted under that name, is neither replaced
// nor written through, and nothing is written. A file that could not be written whole is
// removed again, so that a later attempt starts afresh. Whether the file was written.
bool CreateDesktopEntryFile(const std::string& directory, const std::string& fileName,
                            const std::string& text);

// Marks a desktop entry as trusted (GIO's "metadata::trusted"), so that the desktop starts it
// without asking first. Only desktops with a metadata store (GVfs) keep the mark; whether it
// was kept.
bool MarkDesktopEntryTrusted(const std::string& path);

}  // namespace platform::gtk

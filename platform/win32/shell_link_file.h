#pragma once

#include <string>

namespace platform::win32 {

// What the program's shell link holds; everything else (arguments, working folder, icon, hot
// key) stays unset.
struct ShellLinkFields {
    std::wstring target;       // the file the link starts
    std::wstring description;  // the link's comment, shown as its tooltip
    int showCommand;           // SW_ value for the started program's first window
};

// Writes a shell link `directory`\`fileName` through the system's shell-link object. The file
// must not exist yet: an existing file, or a link planted under that name, is left as it is and
// nothing is written. No file but the link itself is ever made in `directory`, and nothing is
// left behind when the link cannot be written whole. Whether the link was written.
bool CreateShellLinkFile(const std::wstring& directory, const std::wstring& fileName,
                         const ShellLinkFields& fields);

}  // namespace platform::win32

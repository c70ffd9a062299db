#include "core/shortcut_name.h"

namespace core {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

// A separator byte inside a character is no concern (a 0x5C in the Japanese code page, say): the
// text is UTF-8, where every byte of a multi-byte character is above 0x7F.
std::string_view ProgramFolder(std::string_view programPath, std::string_view separators) {
    const auto slash = programPath.find_last_of(separators);
    return slash == std::string_view::npos ? std::string_view() : programPath.substr(0, slash);
}

std::string ShortcutName(std::string_view programPath, std::string_view separators,
                         std::optional<std::string_view> fixedName) {
    if (fixedName) return std::string(*fixedName);
    const auto slash = programPath.find_last_of(separators);
    std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    // A dot in first place starts a hidden file's name, not an extension.
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    if (name.size() > MaxShortcutNameBytes) {
        std::size_t end = MaxShortcutNameBytes;
        while (end > 0 && IsContinuationByte(name[end])) --end;
        name = name.substr(0, end);
    }
    return std::string(name);
}

bool ProgramLiesOnDesktop(std::string_view programPath, std::string_view desktopDirectory,
                          std::string_view separators) {
    return ProgramFolder(programPath, separators) == desktopDirectory;
}

}  // namespace core

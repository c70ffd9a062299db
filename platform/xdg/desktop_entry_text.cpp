#include "platform/xdg/desktop_entry_text.h"

#include <algorithm>

#include "text/utf8_text.h"

namespace platform::xdg {

namespace {

bool IsControlCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Text a key file keeps exactly: UTF-8 without control characters. (C1 controls are not
// refused: they are ordinary characters to a key file and cannot end a line.)
bool IsWritableValue(std::string_view text) {
    return !text::FindInvalidUtf8(text) &&
           std::none_of(text.begin(), text.end(), IsControlCharacter);
}

// The key file's escaping of a string value: backslashes doubled, and spaces at either end
// written as "\s" so that no reader trims them away.
std::string EscapeValue(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == ' ' && (i == 0 || i + 1 == value.size())) {
            escaped += "\\s";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::string DesktopEntryFileName(std::string_view name) {
    return std::string(name) + ".desktop";
}

std::string QuoteExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::optional<std::string> DesktopEntryText(const DesktopEntryFields& fields) {
    for (const auto value : {fields.name, fields.comment, fields.program, fields.icon}) {
        if (!IsWritableValue(value)) return std::nullopt;
    }
    if (fields.name.empty() || fields.program.empty()) return std::nullopt;
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + EscapeValue(fields.name) + "\n";
    if (!fields.comment.empty()) text += "Comment=" + EscapeValue(fields.comment) + "\n";
    text += "Exec=" + EscapeValue(QuoteExecArgument(fields.program)) + "\n";
    if (!fields.icon.empty()) text += "Icon=" + EscapeValue(fields.icon) + "\n";
    text += "Terminal=false\n";
    return text;
}

}  // namespace platform::xdg

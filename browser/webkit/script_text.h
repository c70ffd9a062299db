#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text handed to scripts the browser generates: UTF-8 in, script string literals out.
namespace browser::webkit {

// The code points of UTF-8 text; a byte that starts no valid sequence stands for U+FFFD.
inline std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1Fu
                        : length == 3 ? lead & 0x0Fu
                                      : lead & 0x07u;
        bool valid = length != 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid)
            valid =
                code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        out.push_back(valid ? code : U'\uFFFD');
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

// A double-quoted script string literal (valid JSON too) holding exactly `text`. Everything
// outside printable ASCII is escaped, and so is "<", so the literal may stand inside a <script>.
inline std::string JsonString(std::u32string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    auto unit = [&out](std::uint32_t value) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(value >> shift) & 0xF];
    };
    for (const char32_t code : text) {
        if (code == U'"' || code == U'\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7F && code != U'<') {
            out += static_cast<char>(code);
        } else if (code > 0xFFFF) {
            const std::uint32_t rest = static_cast<std::uint32_t>(code) - 0x10000;
            unit(0xD800 + (rest >> 10));
            unit(0xDC00 + (rest & 0x3FF));
        } else {
            unit(static_cast<std::uint32_t>(code));
        }
    }
    out += '"';
    return out;
}

inline std::string JsonString(std::string_view utf8) {
    return JsonString(DecodeUtf8(utf8));
}

}  // namespace browser::webkit

#include "core/confirmation_word.h"

#include <cwctype>
#include <string>

namespace core {

namespace {

// The code points of UTF-8 text; a byte that starts no valid sequence stands for itself as
// U+FFFD, so broken text never confirms.
std::u32string CodePoints(std::string_view utf8) {
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || i + length > utf8.size()) {
            points.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

}  // namespace

int CharacterCount(std::string_view utf8) {
    return static_cast<int>(CodePoints(utf8).size());
}

bool ConfirmsClearing(std::string_view utf8) {
    const std::u32string points = CodePoints(utf8);
    static constexpr std::u32string_view Word = U"yes";
    if (points.size() != Word.size()) return false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Windows' wide characters are 16 bits: a code point beyond them would reach towlower
        // cut down to its low bits. None of those is part of the word.
        if constexpr (sizeof(std::wint_t) < sizeof(char32_t)) {
            if (points[i] > 0xFFFF) return false;
        }
        // The C library's lower-casing follows the user's locale, as the program always did.
        const auto lower = std::towlower(static_cast<std::wint_t>(points[i]));
        if (static_cast<char32_t>(lower) != Word[i]) return false;
    }
    return true;
}

}  // namespace core

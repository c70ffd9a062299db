#include "core/confirmation_word.h"

#include <cwctype>
#include <string>

namespace core {

namespace {

// The code points of UTF-8 text. A byte that starts no valid sequence stands for itself as
// U+FFFD, and so does the start of a sequence that is cut short, written longer than it needs
// (an overlong "y" is not "y"), a surrogate or beyond U+10FFFF: broken text never confirms.
std::u32string CodePoints(std::string_view utf8) {
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        bool valid = length != 0 && i + length <= utf8.size();
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        valid = valid && point >= Smallest[length] && point <= 0x10FFFF &&
                !(point >= 0xD800 && point <= 0xDFFF);
        if (!valid) {
            points.push_back(U'\uFFFD');
            ++i;
            continue;
        }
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

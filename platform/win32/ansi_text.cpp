#include "platform/win32/ansi_text.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

bool IsHighSurrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(wchar_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A character beyond 16 bits is two UTF-16 units, and Windows would put a replacement for each.
// No 8-bit code page has such characters, nor U+FFFD, so each becomes one U+FFFD first.
std::wstring OneUnitPerCharacter(std::wstring wide) {
    std::size_t out = 0;
    for (std::size_t in = 0; in < wide.size(); ++in, ++out) {
        if (IsHighSurrogate(wide[in]) && in + 1 < wide.size() && IsLowSurrogate(wide[in + 1])) {
            wide[out] = 0xFFFD;
            ++in;
        } else {
            wide[out] = wide[in];
        }
    }
    wide.resize(out);
    return wide;
}

}  // namespace

std::string ToAnsiText(std::string_view utf8) {
    // Windows can be set to UTF-8 as its 8-bit code page; the text is then the program's own.
    if (GetACP() == CP_UTF8) return FromWide(ToWide(utf8), CP_ACP);
    // Best fit would turn characters the code page lacks into look-alikes of others, such as a
    // full-width '|' into the hand-off marker's.
    return FromWide(OneUnitPerCharacter(ToWide(utf8)), CP_ACP, WC_NO_BEST_FIT_CHARS);
}

std::string FromAnsiText(std::string_view ansi) {
    return ToUtf8(ToWide(ansi, CP_ACP));
}

}  // namespace platform::win32

/*
 * Converts text between a code page and UTF-16, each way with two calls of one Windows function:
 * the first only measures, the second fills a string of that length. Empty text, text too long for
 * an int and a failed measurement all come back as an empty string.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <limits>

namespace platform::win32 {

static_assert(Utf8CodePage == CP_UTF8);

namespace {

// Windows counts text in int; no text the program handles comes near that.
bool FitsInInt(std::size_t size) {
    return size <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

}  // namespace

std::wstring ToWide(std::string_view text, unsigned int codePage) {
    if (text.empty() || !FitsInInt(text.size())) return {};
    const int size = static_cast<int>(text.size());
    // The size is passed because a view need not end in a zero; the length thus counts no
    // terminator.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string FromWide(std::wstring_view wide, unsigned int codePage, unsigned long flags) {
    if (wide.empty() || !FitsInInt(wide.size())) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

}  // namespace platform::win32

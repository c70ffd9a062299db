#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Byte offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), or nullopt when the whole text is well formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// Number of characters in well-formed UTF-8 text. Editors count columns in characters, so the
// positions we report must too.
std::size_t CountCharacters(std::string_view text);

// The code point that starts at `offset` of well-formed UTF-8 text.
char32_t CodePointAt(std::string_view text, std::size_t offset);

// The bytes of the character that starts at `offset` of well-formed UTF-8 text.
std::string_view CharacterAt(std::string_view text, std::size_t offset);

// "0x0B": for bytes that have no printable form of their own.
std::string ByteInHex(unsigned char byte);

// "U+00E9": names a character unambiguously even when the reader's font lacks it.
std::string CodePointName(char32_t codePoint);

}  // namespace text

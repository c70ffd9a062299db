/*
 * Validates UTF-8 and reads characters out of it by byte offset. FindInvalidUtf8 checks its input
 * against a table of lead bytes; the counting and decoding functions check nothing, so text must
 * pass it first and offsets must fall on a lead byte.
 */
#include "text/utf8_text.h"

#include <cstdio>

namespace text {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

struct LeadByteRule {
    std::size_t length;
    // The byte after the lead has a narrower range for some leads; that is what rules out
    // overlong forms, surrogates and code points past U+10FFFF.
    unsigned char secondLow;
    unsigned char secondHigh;
};

std::optional<LeadByteRule> RuleFor(unsigned char lead) {
    if (lead < 0x80) return LeadByteRule{1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return LeadByteRule{2, 0x80, 0xBF};
    if (lead == 0xE0) return LeadByteRule{3, 0xA0, 0xBF};
    // ED also lies in the E1-EF range below, so it must be tested first; otherwise ED A0 80, the
    // surrogate U+D800, would pass.
    if (lead == 0xED) return LeadByteRule{3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return LeadByteRule{3, 0x80, 0xBF};
    if (lead == 0xF0) return LeadByteRule{4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return LeadByteRule{4, 0x80, 0xBF};
    if (lead == 0xF4) return LeadByteRule{4, 0x80, 0x8F};
    // Left are 80-C1 and F5-FF, which start no well-formed sequence.
    return std::nullopt;
}

std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

}  // namespace

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto lead = static_cast<unsigned char>(text[offset]);
        const auto rule = RuleFor(lead);
        if (!rule) return offset;
        if (rule->length == 1) {
            ++offset;
            continue;
        }
        // A sequence cut short is reported at its lead; this also keeps the reads below in bounds.
        if (offset + rule->length > text.size()) return offset;
        const auto second = static_cast<unsigned char>(text[offset + 1]);
        if (second < rule->secondLow || second > rule->secondHigh) return offset;
        for (std::size_t i = 2; i < rule->length; ++i) {
            if (!IsContinuation(static_cast<unsigned char>(text[offset + i]))) return offset;
        }
        offset += rule->length;
    }
    return std::nullopt;
}

// Each character has exactly one byte that is not a continuation, so counting those needs no
// decoding.
std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        if (!IsContinuation(static_cast<unsigned char>(byte))) ++count;
    }
    return count;
}

// `offset` must be below text.size(), as the lead is read before substr checks anything.
std::string_view CharacterAt(std::string_view text, std::size_t offset) {
    return text.substr(offset, SequenceLength(static_cast<unsigned char>(text[offset])));
}

char32_t CodePointAt(std::string_view text, std::size_t offset) {
    const std::string_view bytes = CharacterAt(text, offset);
    const auto lead = static_cast<unsigned char>(bytes[0]);
    static constexpr unsigned char LeadPayloadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    // For C3 A9 the lead leaves 3; shifted by 6 that is 0xC0, and 0x29 from A9 makes U+00E9.
    char32_t codePoint = lead & LeadPayloadMask[bytes.size() - 1];
    for (const char byte : bytes.substr(1)) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(byte) & 0x3FU);
    }
    return codePoint;
}

std::string ByteInHex(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

std::string CodePointName(char32_t codePoint) {
    char text[16];
    // Four digits are a minimum: U+1F600 prints five.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

}  // namespace text

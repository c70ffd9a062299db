#include "channel/address_rules.h"

#include "text/utf8_text.h"

namespace channel {
namespace {

std::string DescribeNonAscii(std::string_view address, std::size_t offset) {
    const std::string_view character = text::CharacterAt(address, offset);
    if (text::FindInvalidUtf8(character)) {
        return "address holds a non-ASCII byte " +
               text::ByteInHex(static_cast<unsigned char>(address[offset]));
    }
    return "address holds a non-ASCII character '" + std::string(character) + "' (" +
           text::CodePointName(text::CodePointAt(address, offset)) + ")";
}

}  // namespace

std::optional<AddressFault> FindAddressFault(std::string_view address) {
    for (std::size_t offset = 0; offset < address.size(); ++offset) {
        const auto byte = static_cast<unsigned char>(address[offset]);
        if (byte >= 0x80) return AddressFault{offset, DescribeNonAscii(address, offset)};
        if (byte == ' ') return AddressFault{offset, "address holds a space"};
        if (byte < 0x20 || byte == 0x7F) {
            return AddressFault{offset,
                                "address holds a control character " + text::ByteInHex(byte)};
        }
        if (ForbiddenAddressCharacters.find(address[offset]) != std::string_view::npos) {
            return AddressFault{
                offset, std::string("address holds a forbidden character '") + address[offset] +
                            "' (it would break a pop-up script or a shell command)"};
        }
    }
    return std::nullopt;
}

std::string AddressRuleText() {
    std::string text = "addresses are printable ASCII without whitespace or any of";
    for (const char forbidden : ForbiddenAddressCharacters) (text += ' ') += forbidden;
    return text;
}

std::optional<std::string> LoneAddressError(std::string_view label, std::string_view address) {
    const auto fault = FindAddressFault(address);
    if (!fault) return std::nullopt;
    return std::string(label) + ": error: column " + std::to_string(fault->offset + 1) + ": " +
           fault->message + " (" + AddressRuleText() + ")";
}

}  // namespace channel

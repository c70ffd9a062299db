/*
 * Sorts addresses by scheme into those a view or a pop-up may not go to. Each test cleans the
 * address with WrittenAddress first, and the pop-up test adds the program's own address to the
 * view's list.
 */
#include "browser/navigation/own_addresses.h"

#include <algorithm>

#include "browser/navigation/address_scheme.h"

namespace browser::navigation {

bool IsLocalFileAddress(std::string_view address) {
    return AddressScheme(WrittenAddress(address)) == "file";
}

bool IsProgramAddress(std::string_view address, std::string_view programScheme) {
    // With one letter nothing would be left to compare after the free first character, and "x:"
    // would match whatever the x.
    if (programScheme.size() < 2) return false;
    const std::string written = WrittenAddress(address);
    const std::string_view url = written;
    return url.size() > programScheme.size() &&
           url.substr(1, programScheme.size() - 1) == programScheme.substr(1) &&
           url[programScheme.size()] == ':';
}

bool IsRefusedInView(std::string_view address, const OwnAddresses& own) {
    const auto scheme = AddressScheme(WrittenAddress(address));
    return scheme &&
           (*scheme == "file" || std::ranges::find(own.schemes, *scheme) != own.schemes.end());
}

bool IsRefusedInPopup(std::string_view address, const OwnAddresses& own) {
    return IsRefusedInView(address, own) || IsProgramAddress(address, own.programScheme);
}

}  // namespace browser::navigation

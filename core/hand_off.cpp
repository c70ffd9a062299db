/*
 * Recognises the addresses by which a page starts the game and takes the game address out of them.
 */
#include "core/hand_off.h"

namespace core {

namespace {
std::string GameAddressAfterPrefix(std::string_view address) {
    // An address of just the 18-character prefix gives an empty game address, yet the callers
    // still report the hand-off.
    if (address.size() <= LoadGamePrefixLength) return {};
    return std::string(address.substr(LoadGamePrefixLength));
}
}  // namespace

HandOff HandOffBeforeNavigate(std::string_view address) {
    if (address.find(LoadGameMarker) != std::string_view::npos) {
        return {HandOffKind::LoadGame, GameAddressAfterPrefix(address)};
    }
    if (address.find(OpenModeMarker) != std::string_view::npos) {
        return {HandOffKind::OpenMode, std::string(address)};
    }
    return {};
}

std::optional<std::string> HandOffAfterNavigate(std::string_view address) {
    if (address.find(LoadGameMarker) == std::string_view::npos) return std::nullopt;
    return GameAddressAfterPrefix(address);
}

}  // namespace core

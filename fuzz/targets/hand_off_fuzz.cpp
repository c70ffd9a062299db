// The hand-off decision over any 8-bit address a page can navigate to.

#include "core/hand_off.h"
#include "fuzz/fuzz_check.h"

// Puts one address through both hand-off functions and checks them against each other and against
// a plain search for the two markers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address = fuzz::Text(data, size);
    const bool marked = address.find(core::LoadGameMarker) != std::string_view::npos;
    // The cut goes by length alone, wherever the marker stands; the size test keeps substr from
    // throwing on a shorter address.
    const std::string_view afterPrefix = address.size() > core::LoadGamePrefixLength
                                             ? address.substr(core::LoadGamePrefixLength)
                                             : std::string_view();

    const core::HandOff before = core::HandOffBeforeNavigate(address);
    const std::optional<std::string> after = core::HandOffAfterNavigate(address);
    FUZZ_CHECK(after.has_value() == marked);
    // This marker is tested first, so an address holding both must come out as LoadGame.
    if (marked) {
        FUZZ_CHECK(before.kind == core::HandOffKind::LoadGame);
        FUZZ_CHECK(before.gameAddress == afterPrefix);
        FUZZ_CHECK(*after == before.gameAddress);
    } else if (address.find(core::OpenModeMarker) != std::string_view::npos) {
        FUZZ_CHECK(before.kind == core::HandOffKind::OpenMode);
        // Here the address stays whole, with no prefix cut off.
        FUZZ_CHECK(before.gameAddress == address);
    } else {
        FUZZ_CHECK(before == core::HandOff{});
    }
    return 0;
}

#include "browser/webkit/engine/graphics_device.h"

#include <array>
#include <string_view>
#include <system_error>

namespace browser::engine {

namespace {

// Drivers that offer a render node but render nothing themselves: what is drawn through them
// is drawn by the CPU.
constexpr std::array<std::string_view, 2> SoftwareOnlyDrivers{"vgem", "vkms"};

bool IsSoftwareOnly(const std::string& driver) {
    for (const auto name : SoftwareOnlyDrivers) {
        if (driver == name) return true;
    }
    return false;
}

}  // namespace

bool HasRenderingGpu(const std::filesystem::path& drmClass) {
    std::error_code error;
    std::filesystem::directory_iterator nodes(drmClass, error);
    if (error) return false;
    for (const auto& node : nodes) {
        if (!node.path().filename().string().starts_with("renderD")) continue;
        const auto driver = std::filesystem::read_symlink(node.path() / "device" / "driver", error);
        if (error) continue;
        if (!IsSoftwareOnly(driver.filename().string())) return true;
    }
    return false;
}

}  // namespace browser::engine

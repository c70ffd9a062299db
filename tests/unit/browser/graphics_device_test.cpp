/*
 * Checks how a usable GPU is told from the device tree alone, without opening a device. Each case
 * builds a small tree in the temporary directory, hands its path to HasRenderingGpu and removes it
 * again.
 */
#include "browser/webkit/engine/graphics_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A /sys/class/drm of its own: each node's device/driver links to a driver by name.
class DrmClass {
  public:
    // The object's own address goes into the directory name, so two trees alive in one process
    // never share a directory. Nodes may share a driver, because create_directories accepts a
    // directory that is already there.
    explicit DrmClass(const std::vector<std::pair<std::string, std::string>>& nodes)
        : root_(fs::temp_directory_path() /
                ("drm-class-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        fs::create_directories(root_ / "drivers");
        for (const auto& [node, driver] : nodes) {
            fs::create_directories(root_ / node / "device");
            fs::create_directories(root_ / "drivers" / driver);
            fs::create_directory_symlink(root_ / "drivers" / driver,
                                         root_ / node / "device" / "driver");
        }
    }
    ~DrmClass() { fs::remove_all(root_); }
    const fs::path& Path() const { return root_; }

  private:
    fs::path root_;
};

TEST(GraphicsDevice, OnlyARenderNodeOfADrawingDriverCountsAsAGpu) {
    const struct {
        std::vector<std::pair<std::string, std::string>> nodes;
        bool gpu;
    } cases[] = {
        {{}, false},
        {{{"card0", "i915"}}, false},  // a display without a render node
        {{{"card0", "i915"}, {"renderD128", "i915"}}, true},
        {{{"renderD128", "amdgpu"}}, true},
        {{{"renderD128", "virtio_gpu"}}, true},
        {{{"renderD128", "vgem"}}, false},
        {{{"renderD128", "vkms"}, {"renderD129", "nouveau"}}, true},
    };
    // The vkms and nouveau case shows that one unsuitable render node does not rule out another.
    for (const auto& c : cases) {
        const DrmClass drm(c.nodes);
        EXPECT_EQ(browser::engine::HasRenderingGpu(drm.Path()), c.gpu) << c.nodes.size();
    }
    EXPECT_FALSE(browser::engine::HasRenderingGpu("/nonexistent/drm"));
}

}  // namespace

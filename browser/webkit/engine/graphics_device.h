#pragma once

#include <filesystem>

namespace browser::engine {

// Whether this machine has a GPU that can draw: a render node of the kernel's DRM drivers
// (/sys/class/drm/renderD*) other than the software-only ones. Without one, the engine's
// accelerated compositing runs on Mesa's software renderer, which draws the same pages with
// more memory and CPU, and starts slower, than the engine's own software drawing.
bool HasRenderingGpu(const std::filesystem::path& drmClass = "/sys/class/drm");

}  // namespace browser::engine

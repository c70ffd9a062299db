#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win32/win32_application.h"

namespace backend_test {

// Runs the application's loop until `done` answers true or `ms` milliseconds have passed;
// answers whether `done` was reached.
inline bool RunLoop(platform::win32::Win32Application& application,
                    const std::function<bool()>& done, std::uint32_t ms = 5000) {
    bool timedOut = false;
    const auto deadline = application.StartTimer(ms, [&] { timedOut = true; });
    application.RunUntil([&] { return timedOut || done(); });
    return done();
}

// Lets the loop run for `ms` milliseconds.
inline void RunFor(platform::win32::Win32Application& application, std::uint32_t ms) {
    RunLoop(
        application, [] { return false; }, ms);
}

}  // namespace backend_test

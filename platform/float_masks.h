#pragma once

namespace platform {

// Masks every floating-point exception on this thread, with 64-bit extended precision and
// rounding to nearest on the x87 unit: a page's arithmetic can never trap the program.
void MaskFloatingPointExceptions();

}  // namespace platform

#include "platform/float_masks.h"

#include <cfenv>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace platform {

void MaskFloatingPointExceptions() {
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t word = 0x133F;
    _FPU_SETCW(word);
#endif
    // The SSE unit keeps masks of its own; this masks them on both units.
    fedisableexcept(FE_ALL_EXCEPT);
}

}  // namespace platform

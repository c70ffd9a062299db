#include "platform/float_masks.h"

#include <xmmintrin.h>

namespace platform {

void MaskFloatingPointExceptions() {
    // Windows' C library has neither <fpu_control.h> nor fedisableexcept (and Windows runs on
    // x86 here): the x87 word is loaded as _FPU_SETCW loads it, and the SSE unit's masks are set
    // in its own control register.
    const unsigned short word = 0x133F;
    __asm__ __volatile__("fldcw %0" : : "m"(word));
    _mm_setcsr(_mm_getcsr() | _MM_MASK_MASK);
}

}  // namespace platform

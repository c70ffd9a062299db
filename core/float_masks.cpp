#include "core/float_masks.h"

#include <cfenv>

#if defined(_WIN32)
#include <xmmintrin.h>
#elif defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace core {

void MaskFloatingPointExceptions() {
#if defined(_WIN32)
    // Windows' C library has neither <fpu_control.h> nor fedisableexcept (and Windows runs on
    // x86 here): the x87 word is loaded as _FPU_SETCW loads it, and the SSE unit's masks are set
    // in its own control register.
    const unsigned short word = 0x133F;
    __asm__ __volatile__("fldcw %0" : : "m"(word));
    _mm_setcsr(_mm_getcsr() | _MM_MASK_MASK);
#else
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t word = 0x133F;
    _FPU_SETCW(word);
#endif
    // The SSE unit keeps masks of its own; this masks them on both units.
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

}  // namespace core

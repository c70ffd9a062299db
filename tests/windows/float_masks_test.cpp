// The game window masks floating-point exceptions; on Windows that takes code of its own, read
// back here from both units.

#include "platform/float_masks.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

namespace {

unsigned short X87ControlWord() {
    unsigned short word = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

void LoadX87ControlWord(unsigned short word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word));
}

TEST(FloatMasks, MaskEveryExceptionOnBothUnits) {
    const unsigned short savedX87 = X87ControlWord();
    const unsigned int savedSse = _mm_getcsr();
    // Every exception unmasked first, so that the masks read back are the call's doing.
    LoadX87ControlWord(static_cast<unsigned short>(savedX87 & ~0x3F));
    _mm_setcsr(savedSse & ~_MM_MASK_MASK);

    platform::MaskFloatingPointExceptions();
    const unsigned short x87 = X87ControlWord();
    const unsigned int sse = _mm_getcsr();

    LoadX87ControlWord(savedX87);
    _mm_setcsr(savedSse);
    // All six masked, 64-bit precision, rounding to nearest (bit 6 is reserved: the processor
    // reads it back as it likes).
    EXPECT_EQ(x87 & ~0x40, 0x133F);
    EXPECT_EQ(sse & _MM_MASK_MASK, _MM_MASK_MASK);
}

}  // namespace

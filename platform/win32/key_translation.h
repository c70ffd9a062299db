#pragma once

#include <windows.h>

namespace platform::win32 {

// What a child window holds that translates its own keys before the loop dispatches them: the
// browser control's page takes Tab between its fields, Ctrl+C/V/X/A, Delete and Enter in a form
// that way, as every host of the control must let it.
class KeyTranslator {
  public:
    virtual ~KeyTranslator() = default;
    // True when the key was taken, and must go no further.
    virtual bool TranslateKey(MSG& msg) = 0;
};

// Makes `translator` the one of `window` and of every window inside it; null removes it. The
// translator must be removed before it goes.
void SetKeyTranslator(HWND window, KeyTranslator* translator);

// Offers a key-down to the translator of the window it is aimed at, or of the nearest window
// around that one that has one; true when it was taken. Backspace, Left and Right are never
// offered: the control would take them for Back and Forward outside a field. The loop asks once
// the program's filter has let the key through, so the program's own keys stay the program's.
bool TranslateKeyOf(MSG& msg);

}  // namespace platform::win32

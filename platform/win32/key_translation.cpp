/*
 * Keeps a translator pointer as a property on a window and, for a key-down, walks from the target
 * window outward to find the nearest one.
 */
#include "platform/win32/key_translation.h"

namespace platform::win32 {

namespace {

constexpr wchar_t KeyTranslatorProperty[] = L"TessarinKeyTranslator";

}  // namespace

void SetKeyTranslator(HWND window, KeyTranslator* translator) {
    if (translator)
        SetPropW(window, KeyTranslatorProperty, translator);
    else
        RemovePropW(window, KeyTranslatorProperty);
}

bool TranslateKeyOf(MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.wParam == VK_BACK || msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) return false;
    // From the target outward, as far as its top-level window.
    for (HWND window = msg.hwnd; window; window = GetAncestor(window, GA_PARENT)) {
        // The nearest translator's answer is final: when it declines, those further out are not
        // asked.
        if (auto* translator = static_cast<KeyTranslator*>(GetPropW(window, KeyTranslatorProperty)))
            return translator->TranslateKey(msg);
        // Tested after the lookup, so a top-level window's own translator still counts.
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) break;
    }
    return false;
}

}  // namespace platform::win32

#pragma once

namespace platform::win32 {

// Window properties that a form sets on its own window for the controls and the loop to read.

// The HFONT of every control in the form, those made later too; the form owns it.
inline constexpr const wchar_t* FormFontProperty = L"TessarinFont";
// Set on a form whose keys go through the dialog keys: Tab and the arrows move the focus
// through its controls.
inline constexpr const wchar_t* DialogKeysProperty = L"TessarinDialogKeys";

}  // namespace platform::win32

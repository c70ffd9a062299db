#pragma once

#include <windows.h>

#include "platform/bitmap.h"
#include "platform/win32/display_scale.h"
#include "platform/win32/win32_bitmap.h"

namespace platform::win32 {

// The pixels to draw a picture from on a display of this scale: the art drawn at twice the
// resolution on displays above 100 %, where it has it, so that it stays sharp; the normal pixels
// otherwise. Null for the empty picture.
const Win32BitmapData* PixelsToDraw(const Bitmap& picture, const DisplayScale& scale);

// Draws the picture with its alpha over what the DC shows already, filling `target` (pixels of
// the device).
void DrawPicture(HDC dc, const Bitmap& picture, const RECT& target, const DisplayScale& scale);

}  // namespace platform::win32

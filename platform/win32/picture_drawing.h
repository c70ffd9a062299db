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
// the device). In a window cut to its art by a see-through colour, the picture covers that
// colour wholly or not at all: a blend of the two would be neither the art nor see-through, a
// fringe of the see-through colour around the art wherever its edge is resampled.
void DrawPicture(HDC dc, const Bitmap& picture, const RECT& target, const DisplayScale& scale);

}  // namespace platform::win32

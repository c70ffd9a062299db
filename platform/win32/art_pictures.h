#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/win32/win32_bitmap.h"

namespace platform::win32 {

// A picture compiled into the program, by its name under assets/ ("launcher/close-normal.png"),
// with the same art drawn at twice the resolution when assets/ has it beside the picture
// ("launcher/close-normal@2x.png"). An unknown name gives the empty picture.
Bitmap LoadWin32Bitmap(const std::string& name);

// The name of the art's resource in the program (cmake/windows_art.cmake gives it): the path
// under assets/ in capitals, since resource names are found regardless of case.
std::wstring ArtResourceName(const std::string& name);

// The name of the same picture drawn at twice the resolution ("a/b.png" -> "a/b@2x.png").
std::string DoubleSizeName(const std::string& name);

// A PNG (or any picture Windows' imaging component reads) decoded into premultiplied pixels;
// null for bytes that are no picture.
std::shared_ptr<Win32BitmapData> DecodePicture(const void* bytes, std::size_t size);

}  // namespace platform::win32

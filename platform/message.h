#pragma once

#include <cstdint>

namespace platform {

// Identity of a window or control, as the message filter sees it. Only compared, never
// dereferenced by the forms.
using WindowHandle = const void*;

// One queued input message, numbered as the desktop messages the filters were written for.
struct Msg {
    WindowHandle target = nullptr;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

namespace msg {
inline constexpr std::uint32_t ContextMenu = 0x007B;
inline constexpr std::uint32_t NcHitTest = 0x0084;
inline constexpr std::uint32_t NcRButtonDown = 0x00A4;
inline constexpr std::uint32_t NcRButtonDblClk = 0x00A6;
inline constexpr std::uint32_t KeyDown = 0x0100;
inline constexpr std::uint32_t KeyUp = 0x0101;
inline constexpr std::uint32_t MouseMove = 0x0200;
inline constexpr std::uint32_t LButtonDown = 0x0201;
inline constexpr std::uint32_t LButtonUp = 0x0202;
inline constexpr std::uint32_t LButtonDblClk = 0x0203;
inline constexpr std::uint32_t RButtonDown = 0x0204;
inline constexpr std::uint32_t RButtonUp = 0x0205;
inline constexpr std::uint32_t RButtonDblClk = 0x0206;
inline constexpr std::uint32_t MButtonDown = 0x0207;
inline constexpr std::uint32_t MButtonUp = 0x0208;
}  // namespace msg

// Virtual-key codes carried in a key message's wParam.
namespace vk {
inline constexpr std::uintptr_t Back = 8;
inline constexpr std::uintptr_t Tab = 9;
inline constexpr std::uintptr_t Return = 13;
inline constexpr std::uintptr_t Shift = 16;
inline constexpr std::uintptr_t Control = 17;
inline constexpr std::uintptr_t Menu = 18;
inline constexpr std::uintptr_t Pause = 19;
inline constexpr std::uintptr_t Escape = 27;
inline constexpr std::uintptr_t Space = 32;
inline constexpr std::uintptr_t Prior = 33;
inline constexpr std::uintptr_t Next = 34;
inline constexpr std::uintptr_t End = 35;
inline constexpr std::uintptr_t Home = 36;
inline constexpr std::uintptr_t Left = 37;
inline constexpr std::uintptr_t Up = 38;
inline constexpr std::uintptr_t Right = 39;
inline constexpr std::uintptr_t Down = 40;
inline constexpr std::uintptr_t Insert = 45;
inline constexpr std::uintptr_t Delete = 46;
// Letters and digits are their upper-case ASCII codes.
inline constexpr std::uintptr_t Digit0 = '0';
inline constexpr std::uintptr_t A = 'A';
inline constexpr std::uintptr_t N = 'N';
inline constexpr std::uintptr_t Apps = 93;
inline constexpr std::uintptr_t F1 = 112;
inline constexpr std::uintptr_t F5 = 116;
inline constexpr std::uintptr_t F9 = 120;
}  // namespace vk

// Answers of a window's hit test.
enum class HitCode : int {
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

}  // namespace platform

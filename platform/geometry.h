/*
 * Plain value types for pixel positions, rectangles and colours. Each starts at zero, is copied
 * freely and compares equal when its members do.
 */
#pragma once

#include <cstdint>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Stored as origin and size, so the right edge is derived: left 10 and width 30 end at 40. Nothing
// here rejects a negative size.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// The few named colours that the forms use, with their usual desktop values.
namespace colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color Blue{0, 0, 255};
inline constexpr Color Maroon{128, 0, 0};
inline constexpr Color Cream{255, 251, 240};
inline constexpr Color ActiveCaption{153, 180, 209};
inline constexpr Color ButtonText{0, 0, 0};
inline constexpr Color InfoBackground{255, 255, 225};
inline constexpr Color InfoText{0, 0, 0};
}  // namespace colors

}  // namespace platform

#pragma once
// The 16 colours of the text screen by name, and the attribute byte a
// foreground and a background make.
#include <cstdint>

namespace color {

constexpr int black = 0;
constexpr int blue = 1;
constexpr int green = 2;
constexpr int cyan = 3;
constexpr int red = 4;
constexpr int magenta = 5;
constexpr int brown = 6;
constexpr int light_gray = 7;
constexpr int dark_gray = 8;
constexpr int light_blue = 9;
constexpr int light_green = 10;
constexpr int light_cyan = 11;
constexpr int light_red = 12;
constexpr int light_magenta = 13;
constexpr int yellow = 14;
constexpr int white = 15;

// The foreground that asks draw_box for the raised look (with the single-line
// frame) and an interior in black.
constexpr int raised = 16;

// The attribute byte: foreground in the low four bits, background above them.
constexpr uint8_t attribute(int fg, int bg) { return static_cast<uint8_t>(fg + 16 * bg); }

}  // namespace color

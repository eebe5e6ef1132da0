#pragma once
// The mouse: its driver, the position of its last press, and the click regions
// of a screen.
#include <cstdint>
#include <span>

struct ClickRegion {
    int16_t x1, x2, y1, y2;  // 0-based cells, inclusive
    int16_t key;
};

struct MouseState {
    bool present = false;
    int16_t x = 0;  // position of the last left press, virtual 640x200 grid
    int16_t y = 0;
};
extern MouseState mouse;  // mouse_present, mouse_x, mouse_y

// The driver functions a program calls with mouse_call.
constexpr int mouse_show_pointer = 1;
constexpr int mouse_hide_pointer = 2;

int mouse_reset();
void mouse_call(int function);
void mouse_set_ratio(int h, int v);
int mouse_left_click();
int hit_region(int count, std::span<const ClickRegion> regions, bool text_cells);

// Waits until a key is available (true) or the left button alone is down (false);
// a key wins when both are ready. Blocks instead of spinning.
bool wait_key_or_click();

#pragma once
// The console services of the PC's text screen: the active window, the current
// attribute, the cursor, output with carriage return, line feed and scrolling,
// rectangle save and restore, and direct cell writes. Coordinates are 1-based;
// window-relative where the PC's console is window-relative.
#include <cstdint>
#include <span>
#include <string_view>

namespace pc {

struct TextInfo {
    int win_left, win_top, win_right, win_bottom;  // absolute, 1-based
    uint8_t attribute;                             // current text attribute
    uint8_t normal_attribute;                      // attribute at start-up
    int video_mode;                                // 3 colour, 7 monochrome
    int screen_height, screen_width;               // 25 (24 on a terminal of 24 rows), 80
    int cursor_x, cursor_y;                        // window-relative, 1-based
};

TextInfo text_info();

// Sets the window and puts the cursor in its top-left cell. A rectangle that does
// not lie inside the screen is ignored, as on the PC.
void set_window(int left, int top, int right, int bottom);
// The whole screen, as tall as it is, as the window.
void set_whole_screen_window();
// Fills the window with blanks in the current attribute; cursor to its top-left cell.
void clear_window();
void set_attribute(uint8_t attribute);
void set_foreground(int fg);  // low four bits of the current attribute
void set_background(int bg);  // high four bits
// Window-relative; a position outside the window is ignored.
void goto_xy(int x, int y);
int where_x();
int where_y();
// Writes at the cursor in the current attribute and advances it. CR goes to column
// 1 of the window, LF one row down, BEL beeps; at the window's last row the window
// scrolls up. Every other byte is written as its glyph.
void write_text(std::string_view text);
// write_text for a complaint (why a program cannot do what it was asked): on
// the screen of a program that started this one, the starter also gets it to
// show once it has painted over this screen (note_complaint, machine.h).
void write_complaint(std::string_view text);

// Copies the (character, attribute) pairs of the rectangle, row by row, into
// buffer and back. Absolute coordinates. The buffer holds at least
// (right-left+1)*(bottom-top+1)*2 bytes; false (and nothing copied) when it does
// not or the rectangle leaves the screen.
bool save_rect(int left, int top, int right, int bottom, std::span<uint8_t> buffer);
bool restore_rect(int left, int top, int right, int bottom, std::span<const uint8_t> buffer);

// Copies pairs straight into screen memory at offset (y-1)*160 + (x-1)*2, in
// reading order; the cursor does not move. Pairs that would pass the end of the
// screen are dropped.
void write_cells(int x, int y, std::span<const uint8_t> pairs);
// Reads count pairs from (x, y) onwards into out (2*count bytes), same clipping.
void read_cells(int x, int y, std::span<uint8_t> out);

// Cursor shape through the video BIOS: service 0Fh (display page), 03h (read shape),
// 01h (write shape).
int video_page();
void read_cursor_shape(int page, uint8_t& start, uint8_t& end);
void write_cursor_shape(uint8_t start, uint8_t end);

// BEL on the standard output when a terminal is attached; counted always.
void beep();
// How many beeps sounded since boot, so headless tests can see them.
int beep_count();

// Boot, once the screen's height is known: the whole screen as the window,
// attribute 7, no beeps yet.
void reset_console();

}  // namespace pc

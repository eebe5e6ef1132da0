#pragma once
// The colour text video memory and the BIOS data the programs share: 80x25 cells of
// (character, attribute), the rows of them the screen shows, the cursor, its
// shape, the video mode and the keyboard buffer. It lives in one shared memory
// segment so that a child program started by the shell draws into the same
// cells, as on a PC with one video memory.
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int screen_columns = 80;
// The rows the text memory holds: the tallest text screen. A terminal of 24 rows
// at the start gets a screen of 24 (text_screen_rows()); the last row of the
// memory is then kept but not shown, as a PC keeps what lies past its screen.
constexpr int screen_rows = 25;
constexpr int fewest_screen_rows = 24;
constexpr int screen_bytes = screen_columns * screen_rows * 2;
constexpr int keyboard_buffer_slots = 16;  // as the BIOS: one slot always stays free

// The bytes of a started program's complaint its parent can be shown.
constexpr size_t complaint_room = 4096;

struct BiosData {
    uint8_t cells[screen_bytes];  // offset (y-1)*160 + (x-1)*2: character, attribute
    uint8_t cursor_col;           // 0-based
    uint8_t cursor_row;           // 0-based
    uint8_t cursor_start;         // scan lines; bit 5 of the start hides the cursor
    uint8_t cursor_end;
    uint8_t video_mode;   // 3 colour text, 7 monochrome text, other values graphics
    uint8_t active_page;  // always 0
    // The screen's last row, 0-based, as the BIOS keeps it: 24 on the 80x25
    // screen. Set once by the program that creates the screen; the programs it
    // starts show the same.
    uint8_t last_row;
    uint16_t keyboard_buffer[keyboard_buffer_slots];  // scan << 8 | character
    // Beside each pair: the character typed where the pair's character byte is
    // only the stand-in for one that code page 437 lacks; 0 for any other.
    uint32_t keyboard_text[keyboard_buffer_slots];
    uint8_t keyboard_head;
    uint8_t keyboard_tail;
    uint32_t generation;  // bumped on every change of cells or cursor
    // A program started on this screen waits for a key itself (keyboard.h).
    uint8_t keyboard_claimed;
    // The signal a program started on this screen caught and ended of
    // (machine.h), 0 for none.
    uint8_t ended_by_signal;
    // What a program started on this screen complained of (machine.h), as the
    // terminal shows it, for its parent to show once it has painted over the
    // program's screen.
    uint16_t complaint_length;
    char complaint[complaint_room];
};

// The segment of the booted machine.
BiosData& bios();

// The rows the text screen shows (24 or 25): every screen lays itself out from
// it, and the terminal shows that many.
int text_screen_rows(const BiosData& screen);
int text_screen_rows();
// The height of a screen being created, made one of the heights there are.
void set_text_screen_rows(int rows);

// Marks the screen as changed, so that the presenter draws it at its next turn.
void screen_changed();

// Name of the environment variable through which a child program finds the
// segment: the number of an inherited descriptor.
constexpr const char* shared_screen_variable = "PICTRA_SHARED_SCREEN";

// Boot: joins the segment that the environment names (a child started by another
// program of the system) or creates a fresh one, blank in attribute 7 with the
// video mode and cursor of a just-booted PC, and names it in the environment for
// children. Returns true when it joined. Throws std::system_error when no segment
// can be made.
bool attach_screen(bool mono);
// Shutdown: unmaps the segment; the one that created it takes its name out of the
// environment again.
void detach_screen();
bool screen_attached();

}  // namespace pc

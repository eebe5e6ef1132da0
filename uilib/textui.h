#pragma once
// The text-UI library linked into every program: text and boxes written straight
// into the text screen, keys, the one-line input field, numbered messages and help
// pages, the drive chooser, the mouse, and the wait for a key or a click with the
// Y/N question on it. Key codes by name: key_codes.h; colours: colors.h.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "uilib/help_screen.h"
#include "uilib/message_format.h"

// ---- text primitives ----

// Writes text at (x, y) in fg on bg straight into the cells; x = -1 centres it,
// start column (80 - length) / 2. At most 80 cells; past column 80 it runs on in the
// next row.
void put_text_at(int x, int y, std::string_view text, int fg, int bg);
void put_message_at(int x, int y, int number, int fg, int bg);
int message_length(int number);
void hide_cursor(int hide);
// Styles 1 solid, 2 single line, 3 double line; fg >= 16 with style 2 is the raised
// look. x1 = -1 / y1 = -1 centre a box of width x2 / height y2.
void draw_box(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// A key code: 1-255 a character, 256 + scan an extended key, key::unicode of a
// character that code page 437 lacks.
int wait_key();
void push_key(int code);
// Edits text in a field at the cursor. Returns 0 after Enter or Esc (text is then
// "\x1b"), or 256 + scan of an extended key the field does not handle.
int edit_line(std::string& text, int max_len, std::string_view allowed, int fg, int bg);

// ---- messages (help pages: help_screen.h) ----

// Sets the program path the message and help file names are made from (the
// program's own DOS path; its extension is replaced by MSG, HLI, HLP).
void set_message_program_path(std::string path);
// Message number as stored, or the program ends with the message-file error screen.
std::string get_message(int number);
// Message number used as a format with the given arguments; a directive that does
// not fit its argument is shown as it stands instead of being applied.
std::string format_message(int number, std::initializer_list<FormatArg> args);

// ---- drive chooser ----

// Returns the chosen drive letter or 27 after Esc.
int choose_drive(std::string_view prompt, int text_fg, int frame_fg, int bg, int show_cd);

// ---- mouse and click regions ----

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

// ---- the next key or click, and the Y/N question ----

struct KeyWait {
    // The key a left click in each region stands for; a click outside them all
    // reads as 0.
    std::span<const ClickRegion> regions{};
    // For a program that acts on a recorded signal at safe points: called before
    // the wait, after each slice of it and after the key. While the terminal can
    // type, the wait is cut into slices of slice_ms, each ended early when
    // signal_pending() says a signal came.
    std::function<void()> safe_point{};
    std::function<bool()> signal_pending{};
    unsigned slice_ms = 100;
};

// The next key (wait_key's code) or the key of the clicked region, the mouse
// pointer shown while it waits. When nobody can ever type, wait_key's Enter.
int read_key_or_click(const KeyWait& wait = {});

// What Enter answers in a Y/N question.
enum class EnterAnswers { nothing, yes, no };

// The help page F1 shows in a question, in the colours of show_help.
struct HelpPage {
    int topic;
    int fg, bg, highlight_fg;
};

struct YesNoQuestion {
    // The "<Y>" and "<N>" marks on the screen as click regions for 'Y' and 'N'.
    std::span<const ClickRegion> answers{};
    EnterAnswers enter = EnterAnswers::nothing;
    // F1 shows it and the question waits on (or, with any_key_answers, answers no).
    std::optional<HelpPage> help{};
    // One key answers: every key but Y (after F1's help page too) is a no.
    bool any_key_answers = false;
};

// Waits for the answer to the question on the screen: Y or N in either case or a
// click on their marks, Enter as the question says. True for yes. The question's
// box and its redraw stay with the caller.
bool ask_yes_no(const YesNoQuestion& question);

/*
 * Lets the user edit the shell's colours and then three options, and saves the result. Both stages
 * work directly on the shell's live configuration, so each accepted key takes effect in it at once
 * and there is no way to cancel. Constant tables hold the rows, messages and fields, and the
 * painting and key handling walk through them. Enter ends the colour stage, then each option in
 * turn, after which the configuration is written.
 */
#include "shell/color_dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>

#include "pictra/message_ids.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"
#include "shell/shell.h"
#include "shell/shell_config.h"
#include "uilib/colors.h"
#include "uilib/help_screen.h"
#include "uilib/key_codes.h"
#include "uilib/textui.h"

namespace {

constexpr int single_line = 2;

constexpr int sample_column = 26;
constexpr int right_mark_column = 52;  // the last cell of a sample line
constexpr int first_sample_row = 5;
constexpr uint8_t left_mark = 0x10;
constexpr uint8_t right_mark = 0x11;

// The pointer to member lets one table serve both sides: paint_samples reads the colour through it
// and colour_stage changes it.
struct SampleLine {
    std::string_view text;
    uint16_t ShellConfig::*colour;
    bool on_popup;  // shown on the pop-up background rather than the panel's
};

// Rows 5 to 10, top to bottom.
constexpr std::array<SampleLine, 6> sample_lines{{
    {"        Pop-up color       ", &ShellConfig::popup_color, true},
    {"      Pop-up highlight     ", &ShellConfig::popup_highlight, true},
    {"      Directory color      ", &ShellConfig::directory_color, false},
    {"         GIF color         ", &ShellConfig::gif_color, false},
    {"       Command color       ", &ShellConfig::command_color, false},
    {"  Command highlight color  ", &ShellConfig::command_highlight_color, false},
}};
// Each text must fill columns 26 to 52, 27 cells, because the marks stand on its first and last
// cell and the next painting of the text has to cover them.
static_assert(std::all_of(sample_lines.begin(), sample_lines.end(), [](const SampleLine& line) {
    return static_cast<int>(line.text.size()) == right_mark_column - sample_column + 1;
}));

struct Instruction {
    int row;
    int message;
    std::string_view label;  // drawn over the message's own copy of it
    int label_column;
};

// Label columns here are 1-based and must agree with the 0-based instruction_regions below.
// "<Alt+B>" takes columns 26 to 32 of row 12, so its region is 25 to 31 on row 11. Moving a label
// means changing both tables.
constexpr std::array<Instruction, 5> instructions{{
    {12, msg::colours_popup_background, "<Alt+B>", 26},
    {13, msg::colours_screen_background, "<B>", 28},
    {14, msg::colours_change, "<C>", 33},
    {15, msg::colours_select_line, "", 0},
    {16, msg::colours_finish, "<ENTER>", 32},
}};

// Each label is clickable as the key it names (0-based cells).
constexpr std::array<ClickRegion, 4> instruction_regions{{
    {25, 31, 11, 11, key::alt_b},
    {27, 29, 12, 12, 'B'},
    {32, 34, 13, 13, 'C'},
    {31, 37, 15, 15, key::enter},
}};

void paint_colour_page(const ShellConfig& c) {
    draw_box(18, 4, 61, 17, color::raised, c.panel_background, single_line);
    for (const auto& line : instructions) {
        put_message_at(-1, line.row, line.message, color::yellow, c.panel_background);
        if (!line.label.empty()) put_text_at(line.label_column, line.row, line.label, color::white, c.panel_background);
    }
}

// Rows follow the order of sample_lines, the same order that selected counts in, so the table
// index alone ties a line on the screen to its field.
void paint_samples(const ShellConfig& c) {
    int row = first_sample_row;
    for (const auto& line : sample_lines) {
        int bg = line.on_popup ? c.popup_background : c.panel_background;
        put_text_at(sample_column, row++, line.text, c.*line.colour, bg);
    }
}

void put_marks(int row, uint8_t left, uint8_t right, int bg) {
    put_text_at(sample_column, row, std::string(1, static_cast<char>(left)), color::white, bg);
    put_text_at(right_mark_column, row, std::string(1, static_cast<char>(right)), color::white, bg);
}

void colour_stage(ShellConfig& c) {
    paint_colour_page(c);
    size_t selected = 0;
    for (;;) {
        // Painted on every pass to show the colour just changed, and before the marks, since the
        // texts cover the same cells.
        paint_samples(c);
        // Index 0 is row 5, so the fourth line, index 3, is marked on row 8.
        const int row = first_sample_row + static_cast<int>(selected);
        put_marks(row, left_mark, right_mark, c.panel_background);
        const int key = read_key_or_click({instruction_regions});
        put_marks(row, ' ', ' ', c.panel_background);

        switch (key) {
            // The remainder is taken before the 1 is added, so 7 goes to 1 and 0 cannot come out.
            case 'B':
            case 'b':
                // 1 to 7, never black: the panel's bar is the one name on black.
                c.panel_background = static_cast<uint16_t>(c.panel_background % 7 + 1);
                break;
            case 'C':
            case 'c': {
                // A reference into the configuration, so the next line changes the field itself.
                // Text colours run from 0 to 15, and 15 goes back to 0.
                uint16_t& colour = c.*sample_lines[selected].colour;
                colour = static_cast<uint16_t>((colour + 1) % 16);
                break;
            }
            case key::alt_b:
                // Unlike the panel's background this one includes 0: the values run from 0 to 7
                // and 7 goes back to 0.
                c.popup_background = static_cast<uint16_t>((c.popup_background + 1) % 8);
                break;
            case key::up:
                // selected is unsigned; stepping below 0 would wrap to a huge index into
                // sample_lines. The selection stops at both ends.
                if (selected > 0) --selected;
                break;
            case key::down:
                if (selected + 1 < sample_lines.size()) ++selected;
                break;
            case key::f1:
                show_help(help_topic::colours_and_options, color::raised, c.popup_background, c.popup_highlight);
                break;
            case key::enter:
                return;
            default:
                break;
        }
    }
}

enum class Answer { yes_no, digit };

// The row is more than a position: option_is_set and set_option use it to pick the field, 11 for
// enter_views and any other for the fade. Renumbering the rows means changing those two as well.
struct OptionLine {
    int row;
    int message;
    int help;
    Answer answer;
};

constexpr std::array<OptionLine, 3> option_lines{{
    {11, msg::option_enter_views, help_topic::enter_views, Answer::yes_no},
    {12, msg::option_fade_in, help_topic::fade_in, Answer::yes_no},
    {13, msg::option_slide_seconds, help_topic::slide_delay, Answer::digit},
}};

// The option a line edits, read and written through one interface.
bool option_is_set(const ShellConfig& c, int row) { return row == 11 ? c.enter_views != 0 : (c.viewer_fade & 1) != 0; }

// Only bit 0 of viewer_fade is the option; its other bits are kept, so 6 becomes 7 when switched
// on and 6 again when switched off.
void set_option(ShellConfig& c, int row, bool on) {
    if (row == 11)
        c.enter_views = on ? 1 : 0;
    else
        c.viewer_fade = static_cast<uint8_t>(on ? c.viewer_fade | 1 : c.viewer_fade & ~1);
}

std::string current_answer(const ShellConfig& c, const OptionLine& line) {
    // Shows the first character only, and nothing for an empty delay. The stored text stays as it
    // is until a digit is typed.
    if (line.answer == Answer::digit) return c.slide_delay.substr(0, 1);
    return option_is_set(c, line.row) ? "Y" : "N";
}

// Each accepted key is stored at once, so Enter merely leaves the line with whatever stands there.
// Keys that do not fit the kind of answer beep and change nothing.
void ask_option(ShellConfig& c, const OptionLine& line, int column) {
    put_text_at(column, line.row, current_answer(c, line), c.popup_highlight, c.popup_background);
    for (;;) {
        pc::goto_xy(column, line.row);
        int key = wait_key();
        if (key == key::enter) return;
        if (key == key::f1) {
            show_help(line.help, color::raised, c.popup_background, c.popup_highlight);
            continue;
        }
        if (line.answer == Answer::digit) {
            if (key >= '1' && key <= '9') {
                c.slide_delay = std::string(1, static_cast<char>(key));
                put_text_at(column, line.row, c.slide_delay, c.popup_highlight, c.popup_background);
            } else {
                pc::beep();
            }
            continue;
        }
        // toupper is defined only for unsigned char values and EOF, so larger key codes must not
        // reach it.
        if (key < 256) key = std::toupper(key);
        if (key == 'Y' || key == 'N') {
            set_option(c, line.row, key == 'Y');
            put_text_at(column, line.row, key == 'Y' ? "Y" : "N", c.popup_highlight, c.popup_background);
        } else {
            pc::beep();
        }
    }
}

// Sized from the longest message, so the answers line up in one column. With a longest message of
// 40 cells the box is 46 wide, the text starts at column 19 and the answers stand at column 60.
void options_stage(ShellConfig& c) {
    int widest = 0;
    for (const auto& line : option_lines) widest = std::max(widest, message_length(line.message));
    draw_box(-1, -1, widest + 6, 5, color::raised, c.popup_background, single_line);
    const int text_column = (78 - widest) / 2;
    const int answer_column = text_column + widest + 1;
    for (const auto& line : option_lines) {
        put_message_at(text_column, line.row, line.message, c.popup_color, c.popup_background);
        // Holds the place until ask_option reaches the line and puts the current answer over it.
        put_text_at(answer_column, line.row, "_", c.popup_highlight, c.popup_background);
    }
    hide_cursor(0);
    for (const auto& line : option_lines) ask_option(c, line, answer_column);
}

// The notice word as the file holds it now, so that the dialog never changes it.
uint16_t stored_notice_word(const std::string& program_dir) {
    // The directory is joined as it stands, so program_dir has to end in a separator.
    auto file = pc::dos::File::open(program_dir + "PICTRA.CFG", "rb");
    std::array<uint8_t, 2> bytes{};
    // A file that is absent or ends before both bytes at offset 16 gives 0.
    if (!file || !file.seek(16, SEEK_SET) || file.read(bytes) != bytes.size()) return 0;
    // Low byte first: 0x34 followed by 0x12 is 0x1234.
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

void color_dialog(Shell& shell) {
    ShellConfig& c = shell.config;
    colour_stage(c);
    options_stage(c);
    // The argument is evaluated before the call, so the word is read from the file before
    // save_config starts.
    save_config(c, stored_notice_word(shell.program_dir));
    hide_cursor(1);
}

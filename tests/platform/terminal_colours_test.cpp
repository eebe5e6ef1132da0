/*
 * Checks how PC text attributes become terminal colour sequences in three forms: exact RGB, the
 * 256-colour palette and the 16 ANSI colours. One table gives the expected value of each colour in
 * each form, and helpers build the full sequence around it. Further tests cover the exceptions on
 * light grey, the choice of a form from the profile and the environment, and the bytes the
 * presenter sends for one changed cell.
 */
#include "platform/host/terminal_colours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/terminal_presenter.h"

namespace {

using pc::ColourForm;

// The 16-colour form: a normal foreground also ends the bold of a bright one.
std::string ansi(int fg_code, int bg_code) {
    return std::string(fg_code < 90 ? "\x1b[22;" : "\x1b[") + std::to_string(fg_code) + ';' + std::to_string(bg_code) +
           'm';
}

// Packs the pair as a PC attribute byte, foreground in the low four bits and background above: 15
// on 7 is 15 + 112 = 0x7F. A background over 7 would set the blink bit.
std::string sgr(ColourForm form, int fg, int bg) {
    std::string s;
    pc::append_colour_sgr(s, form, static_cast<uint8_t>(fg + 16 * bg));
    return s;
}

// Each PC colour as foreground on black and, for the eight that can be one, as
// background under black text.
struct ColourCase {
    // PC colours count blue as 1 and red as 4, ANSI the other way round, so blue is 1 here but SGR
    // 34, and red is 4 but SGR 31.
    int colour;
    const char* truecolor;  // r;g;b
    // The cube entry is 16 + 36r + 6g + b with levels 0 to 5: brown (6) is 16 + 36 * 3 + 6 * 1 + 0
    // = 130. The two greys, 7 and 8, use the grey ramp instead, at 248 and 240.
    int cube;               // 256-colour entry
    int ansi_fg;            // 16-colour SGR foreground on black
};
const ColourCase colour_cases[] = {
    {0, "0;0;0", 16, 30},         {1, "0;0;170", 19, 34},      {2, "0;170;0", 34, 32},
    {3, "0;170;170", 37, 36},     {4, "170;0;0", 124, 31},     {5, "170;0;170", 127, 35},
    {6, "170;85;0", 130, 33},     {7, "170;170;170", 248, 37}, {8, "85;85;85", 240, 90},
    {9, "85;85;255", 63, 94},     {10, "85;255;85", 83, 92},   {11, "85;255;255", 87, 96},
    {12, "255;85;85", 203, 91},   {13, "255;85;255", 207, 95}, {14, "255;255;85", 227, 93},
    {15, "255;255;255", 231, 97},
};

TEST(TerminalColours, EveryColourInEveryForm) {
    for (const auto& c : colour_cases) {
        SCOPED_TRACE(c.colour);
        const std::string rgb = c.truecolor, cube = std::to_string(c.cube);
        EXPECT_EQ(sgr(ColourForm::truecolor, c.colour, 0), "\x1b[38;2;" + rgb + ";48;2;0;0;0m");
        EXPECT_EQ(sgr(ColourForm::palette256, c.colour, 0), "\x1b[38;5;" + cube + ";48;5;16m");
        EXPECT_EQ(sgr(ColourForm::ansi16, c.colour, 0), ansi(c.ansi_fg, 40));
        // The attribute has three bits for the background, so the bright colours are tested as
        // foreground only.
        if (c.colour >= 8) continue;
        EXPECT_EQ(sgr(ColourForm::truecolor, 0, c.colour), "\x1b[38;2;0;0;0;48;2;" + rgb + "m");
        EXPECT_EQ(sgr(ColourForm::palette256, 0, c.colour), "\x1b[38;5;16;48;5;" + cube + "m");
        // An ANSI background code is its foreground code plus 10: red 31 becomes 41.
        EXPECT_EQ(sgr(ColourForm::ansi16, 0, c.colour), ansi(30, c.ansi_fg + 10));
    }
}

// The 16 ANSI colours' grey (7) is near white in the terminals' own palettes:
// on it a bright foreground keeps its hue at normal intensity and white turns
// dark grey; on every other background the colours map one to one.
TEST(TerminalColours, SixteenColoursStayReadableOnTheLightGrey) {
    // Indexed by PC foreground. Colours 9 to 14 repeat the codes of 1 to 6, so light red (12)
    // gives 31 like red (4), and 15 shares 90 with 8.
    const int on_grey[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 34, 32, 36, 31, 35, 33, 90};
    for (int fg = 0; fg < 16; ++fg) {
        SCOPED_TRACE(fg);
        EXPECT_EQ(sgr(ColourForm::ansi16, fg, 7), ansi(on_grey[fg], 47));
        EXPECT_EQ(sgr(ColourForm::ansi16, fg, 1), ansi(colour_cases[fg].ansi_fg, 44));
    }
    // The blink bit shows nothing and changes no colour.
    std::string blinking;
    // 0xFF is 0x7F, white on light grey, with the blink bit added.
    pc::append_colour_sgr(blinking, ColourForm::ansi16, 0xFF);
    EXPECT_EQ(blinking, "\x1b[90;47m");
}

struct EnvironmentCase {
    pc::ColourChoice choice;
    pc::ColourEnvironment environment;
    ColourForm expected;
};

TEST(TerminalColours, FormFromTheProfileThenTheEnvironment) {
    using C = pc::ColourChoice;
    using F = ColourForm;
    // The environment fields are TERM, COLORTERM, the VTE version, the xterm version and the
    // mlterm flag. Neighbouring rows pin the limits: xterm 331 gets exact colours and 330 the
    // palette, VTE 3600 and 3405 likewise. A value that is not understood, such as a VTE version
    // of "x", leaves the decision to TERM. An explicit choice wins over every field, as the last
    // three rows show.
    const EnvironmentCase cases[] = {
        {C::automatic, {"xterm", "", "", "", false}, F::ansi16},
        {C::automatic, {"xterm", "truecolor", "", "", false}, F::truecolor},
        {C::automatic, {"xterm-256color", "24bit", "", "", false}, F::truecolor},
        {C::automatic, {"xterm-256color", "yes", "", "", false}, F::palette256},
        {C::automatic, {"xterm", "", "", "XTerm(379)", false}, F::truecolor},
        {C::automatic, {"xterm", "", "", "XTerm(331)", false}, F::truecolor},
        {C::automatic, {"xterm", "", "", "XTerm(330)", false}, F::palette256},
        {C::automatic, {"xterm", "", "", "XTerm", false}, F::palette256},
        {C::automatic, {"xterm-direct", "", "", "", false}, F::truecolor},
        {C::automatic, {"xterm-kitty", "", "", "", false}, F::truecolor},
        {C::automatic, {"foot", "", "", "", false}, F::truecolor},
        {C::automatic, {"foot-extra", "", "", "", false}, F::truecolor},
        {C::automatic, {"wezterm", "", "", "", false}, F::truecolor},
        {C::automatic, {"alacritty", "", "", "", false}, F::truecolor},
        {C::automatic, {"contour", "", "", "", false}, F::truecolor},
        {C::automatic, {"xterm-ghostty", "", "", "", false}, F::truecolor},
        {C::automatic, {"xterm-256color", "", "6003", "", false}, F::truecolor},
        {C::automatic, {"xterm", "", "3600", "", false}, F::truecolor},
        {C::automatic, {"xterm", "", "3405", "", false}, F::palette256},
        {C::automatic, {"xterm", "", "x", "", false}, F::ansi16},
        {C::automatic, {"xterm-256color", "", "", "", false}, F::palette256},
        {C::automatic, {"rxvt-unicode-256color", "", "", "", false}, F::palette256},
        {C::automatic, {"screen.xterm-256color", "", "", "", false}, F::palette256},
        {C::automatic, {"tmux-256color", "", "", "", false}, F::palette256},
        {C::automatic, {"mlterm", "", "", "", false}, F::palette256},
        {C::automatic, {"xterm", "", "", "", true}, F::palette256},
        {C::automatic, {"screen", "", "", "", false}, F::ansi16},
        {C::automatic, {"linux", "", "", "", false}, F::ansi16},
        {C::automatic, {"xterm-88color", "", "", "", false}, F::ansi16},
        {C::automatic, {"", "", "", "", false}, F::ansi16},
        {C::ansi16, {"xterm-kitty", "truecolor", "6003", "XTerm(379)", true}, F::ansi16},
        {C::palette256, {"xterm-direct", "truecolor", "", "", false}, F::palette256},
        {C::truecolor, {"linux", "", "", "", false}, F::truecolor},
    };
    for (const auto& c : cases) {
        const auto& e = c.environment;
        // Many rows differ in a single field, so a failure names the whole environment.
        SCOPED_TRACE(e.term + " / " + e.colorterm + " / " + e.vte_version + " / " + e.xterm_version +
                     (e.mlterm ? " / mlterm" : ""));
        EXPECT_EQ(pc::choose_colour_form(c.choice, e), c.expected);
    }
}

// Collects what the presenter writes; clearing it between two calls leaves only the bytes of the
// second.
struct StringSink : pc::OutputSink {
    std::string bytes;
    void write(std::string_view b) override { bytes.append(b); }
};

// A pop-up's highlight, white on light grey, as the presenter sends it in each form.
TEST(TerminalColours, ThePresenterSendsTheChosenForm) {
    const std::pair<ColourForm, const char*> cases[] = {
        {ColourForm::truecolor, "\x1b[38;2;255;255;255;48;2;170;170;170m"},
        {ColourForm::palette256, "\x1b[38;5;231;48;5;248m"},
        {ColourForm::ansi16, "\x1b[90;47m"},
    };
    for (const auto& [form, colours] : cases) {
        StringSink sink;
        pc::TerminalPresenter presenter(sink, form);
        pc::BiosData d{};
        for (int i = 0; i < pc::screen_bytes; i += 2) {
            d.cells[i] = ' ';
            d.cells[i + 1] = 0x07;
        }
        // A hidden cursor keeps its shape and position sequences out of the expected bytes.
        d.cursor_start = 0x20;
        // The first call draws the whole screen; its bytes are dropped so that the next call shows
        // only the change.
        presenter.present(d);
        sink.bytes.clear();
        // Each cell is a character byte and an attribute byte. Row 3, column 10 starts at (240 +
        // 10) * 2 = 500, and the terminal, counting from 1, is sent 4;11.
        d.cells[(3 * 80 + 10) * 2] = 'Y';
        d.cells[(3 * 80 + 10) * 2 + 1] = 0x7F;
        ++d.generation;
        presenter.present(d);
        EXPECT_EQ(sink.bytes, "\x1b[?25l\x1b[4;11H" + std::string(colours) + "Y");
    }
}

}  // namespace

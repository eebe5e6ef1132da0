// Programs on a real (pseudo) terminal: the terminal is taken and given back on
// every way out. Each program runs in a child process whose controlling terminal
// is the pty; the test plays the user on the master side.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/console.h"
#include "platform/bios/keyboard.h"
#include "platform/machine.h"
#include "platform/bios/mouse_driver.h"
#include "tests/support/pty_session.h"
#include "uilib/key_codes.h"

namespace {

class TerminalSession : public testing_support::PtySession {
protected:
    void start(int columns, int rows, const std::function<int()>& program) {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        PtySession::start(ws, program);
    }

    int wait_status() {
        int status = reap();
        // Whatever the program wrote last.
        read_until("\x1b[?1049l");
        return status;
    }

    void resize(int columns, int rows) {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
    }
};

using testing_support::terminal_options;

// The VGA's 16 colours in the ANSI palette's order (red, green, blue bits), and
// the reset of those 16 entries.
const std::string palette_set =
    "\x1b]4;0;rgb:00/00/00;4;rgb:00/00/aa;2;rgb:00/aa/00;6;rgb:00/aa/aa;1;rgb:aa/00/00;5;rgb:aa/00/aa;"
    "3;rgb:aa/55/00;7;rgb:aa/aa/aa;8;rgb:55/55/55;12;rgb:55/55/ff;10;rgb:55/ff/55;14;rgb:55/ff/ff;"
    "9;rgb:ff/55/55;13;rgb:ff/55/ff;11;rgb:ff/ff/55;15;rgb:ff/ff/ff\x1b\\";
const std::string palette_reset = "\x1b]104;0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15\x1b\\";

// Resets the mouse driver, says "Click" and waits for a press of the left
// button; the driver's answer holds where it was.
pc::Regs wait_for_a_click() {
    pc::Regs r;
    pc::int33(r);  // reset
    pc::write_text("Click");
    do {
        pc::idle();
        r = pc::Regs{};
        r.ax = 5;
        pc::int33(r);
    } while (r.ax != 1);
    return r;
}

int hello_then_key() {
    if (pc::boot(terminal_options()) != 0) return 99;
    pc::goto_xy(3, 2);
    pc::write_text("Hello \x1b[31m");  // an escape byte in a cell is a glyph only
    int key = pc::read_key();
    int second = key == 0 ? pc::read_key() : 0;
    pc::shutdown();
    return key == 0 ? 200 + (second & 0x3F) : key;
}

TEST_F(TerminalSession, DrawsTakesAKeyAndGivesTheTerminalBack) {
    start(80, 25, hello_then_key);
    ASSERT_TRUE(read_until("\x1b[?1049h"));
    ASSERT_TRUE(read_until("\x1b[?1006h"));
    ASSERT_TRUE(read_until("Hello"));
    ASSERT_TRUE(read_until("←[31m"));
    type("\x1b[24~");  // F12
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 200 + (0x86 & 0x3F));
    EXPECT_NE(output.find("\x1b[?1000l"), std::string::npos);
    EXPECT_NE(output.find("\x1b[?1049l"), std::string::npos);
    expect_modes_restored();
}

// Alt is asked for as an Esc prefix, the user's setting saved first and the mode
// queried; at exit mouse reports end first, then the rest is given back: colours,
// autowrap, the terminal's own cursor shape, the saved Alt modes, the cursor.
TEST_F(TerminalSession, AltIsAskedForAsAnEscPrefixAndTheModesAreGivenBack) {
    start(80, 25, hello_then_key);
    ASSERT_TRUE(read_until("\x1b[?1036;1039s\x1b[?1036;1039h\x1b[?1036$p"));
    ASSERT_TRUE(read_until("Hello"));
    type("x");
    reap();
    ASSERT_TRUE(read_until("\x1b[?1000l\x1b[?1006l"));
    ASSERT_TRUE(read_until("\x1b[0m\x1b[?7h\x1b[0 q\x1b[?1036;1039r\x1b[?25h\x1b[?1049l"));
    expect_modes_restored();
}

// In the C locale (ASCII, the terminal in 8-bit mode) the frames come through
// the line-drawing set and a letter as its stand-in; no byte the terminal would
// take as a C1 control is sent at all, and the way out shows the cursor again;
// what the error stream held comes in the locale's encoding too.
TEST_F(TerminalSession, InTheCLocaleNoByteIsAControlAndTheCursorComesBack) {
    start(80, 25, [] {
        setenv("LC_ALL", "C", 1);
        if (pc::boot(terminal_options()) != 0) return 99;
        pc::write_text("\xC9\xCD\xBB caf\x82 \x9B\xE2\x94\x90");
        std::fputs("held caf\xC3\xA9 \xE2\x94\x80\n", stderr);  // UTF-8, given back after the screen
        pc::read_key();
        pc::shutdown();
        return 0;
    });
    ASSERT_TRUE(read_until("\x1b(0lqk"));
    ASSERT_TRUE(read_until("\x1b(Bcafe"));
    ASSERT_TRUE(read_until("cGoE"));
    type("x");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_left_on_the_screen("held cafe -\n");
    for (char c : output) EXPECT_FALSE(static_cast<uint8_t>(c) >= 0x80 && static_cast<uint8_t>(c) < 0xA0) << int(c);
    EXPECT_NE(output.find("\x18\x1b\\\x1b(B"), std::string::npos);
    EXPECT_NE(output.find("\x1b[?25h\x1b[?1049l"), std::string::npos);
    expect_modes_restored();
}

// A click ends the program; the button's release, sent by the terminal just after,
// must not reach whoever reads the terminal next (the user's shell).
TEST_F(TerminalSession, AMouseReleaseAfterTheQuitDoesNotReachTheNextReader) {
    start(80, 25, [] {
        if (pc::boot(terminal_options()) != 0) return 99;
        wait_for_a_click();
        pc::shutdown();
        return 0;
    });
    ASSERT_TRUE(read_until("Click"));
    type("\x1b[<0;5;3M");
    ASSERT_TRUE(read_until("\x1b[?1000l"));  // the program is on its way out
    type("\x1b[<0;5;3m");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The next reader, in the modes the terminal had, gets only what is typed now.
    type("\n");
    struct pollfd p {slave, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    char buffer[64];
    ssize_t n = read(slave, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "\n");
}

// Keys typed while a program that saw no mouse, and the answers to its queries,
// is on its way out are the next reader's: nothing reads them away, no flush
// drops them.
TEST_F(TerminalSession, KeysTypedAheadAtTheEndReachTheNextReader) {
    answers_queries = true;
    start(80, 25, [] {
        if (pc::boot(terminal_options()) != 0) return 99;
        pc::write_text("Ready");
        pc::read_key();
        // Long enough for the keys typed after the first to arrive meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pc::shutdown();
        return 0;
    });
    ASSERT_TRUE(read_until("Ready"));
    type("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    type("ls");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    type("\n");
    std::string next_reader_got;
    while (next_reader_got.find('\n') == std::string::npos) {
        struct pollfd p {slave, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1) << next_reader_got;
        char buffer[64];
        ssize_t n = read(slave, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        next_reader_got.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(next_reader_got, "ls\n");
}

// What the next reader (the user's shell) gets: one line typed now.
std::string next_reader_line(int slave) {
    std::string got;
    while (got.find('\n') == std::string::npos) {
        struct pollfd p {slave, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1) break;
        char buffer[64];
        ssize_t n = read(slave, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

class LateAnswers : public TerminalSession, public testing::WithParamInterface<bool> {};

// A program that draws and ends without reading a key, on a terminal whose
// answers come late: after the graphics question gave up waiting, and after the
// program began to give the terminal back. Every one of them is read away
// before the modes are restored; nothing reaches the next reader.
TEST_P(LateAnswers, NeverReachTheNextReader) {
    const bool pictures = GetParam();
    start(80, 25, [pictures] {
        pc::BootOptions options = terminal_options();
        options.draws_pictures = pictures;
        if (pc::boot(std::move(options)) != 0) return 99;
        pc::write_text("Drawn");
        pc::present();
        pc::shutdown();
        return 0;
    });
    ASSERT_TRUE(read_until("\x1b[?1036$p"));
    ASSERT_TRUE(read_until("Drawn"));
    ASSERT_TRUE(read_until("\x1b[?1000l"));  // on its way out
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The graphics question's device attributes, the mode report and the device
    // attributes asked when the terminal was taken, those asked on the way out.
    if (pictures) type("\x1b[?62;4c");
    type("\x1b[?1036;1$y\x1b[?62;4c");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    type("\x1b[?62;4c");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    type("\n");
    EXPECT_EQ(next_reader_line(slave), "\n");
    expect_modes_restored();
}

INSTANTIATE_TEST_SUITE_P(Programs, LateAnswers, testing::Bool(), [](const testing::TestParamInfo<bool>& p) {
    return p.param ? "drawing_pictures" : "drawing_text";
});

TEST_F(TerminalSession, ALoneEscIsAnEscAndAClickIsReported) {
    start(80, 25, [] {
        if (pc::boot(terminal_options()) != 0) return 99;
        pc::write_text("Ready");
        int esc = pc::read_key();
        pc::Regs r = wait_for_a_click();
        pc::shutdown();
        return esc == key::escape && r.cx == 4 * 8 && r.dx == 2 * 8 ? 0 : 1;
    });
    ASSERT_TRUE(read_until("Ready"));
    type("\x1b");
    ASSERT_TRUE(read_until("Click"));
    type("\x1b[<0;5;3M\x1b[<0;5;3m");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A terminal that keeps sending does not hold the program at its exit: what comes
// after mouse reports were turned off is read away for a short while only.
TEST_F(TerminalSession, ATerminalThatKeepsSendingDoesNotHoldTheExit) {
    start(80, 25, hello_then_key);
    ASSERT_TRUE(read_until("Hello"));
    type("x");
    const auto quit = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - quit < std::chrono::seconds(3)) {
        type("\x1b[<0;5;3M\x1b[<0;5;3m");  // far more often than the quiet the drain waits for
        ended = reap_within(std::chrono::milliseconds(20), status);
    }
    ASSERT_TRUE(ended);
    EXPECT_LT(std::chrono::steady_clock::now() - quit, std::chrono::milliseconds(1500));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'x');
}

TEST_F(TerminalSession, ASignalRestoresTheTerminalAndKillsTheProgram) {
    start(80, 25, [] {
        if (pc::boot(terminal_options()) != 0) return 99;
        pc::write_text("Ready");
        pc::read_key();
        return 98;
    });
    ASSERT_TRUE(read_until("Ready"));
    kill(child, SIGTERM);
    int status = wait_status();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // TERM=xterm without more: the 16 ANSI colours, whose palette the run had set.
    EXPECT_NE(output.find(std::string("\x1b[?1000l\x1b[?1006l") + palette_reset +
                          "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?1036;1039r\x1b[?25h\x1b[?1049l"),
              std::string::npos);
    expect_modes_restored();
}

class HeldErrorStream : public TerminalSession, public testing::WithParamInterface<bool> {};

// What reaches the error stream while the screen is taken is held, and written
// to the user's screen once it is given back: at the end of the run, and when a
// signal ends it.
TEST_P(HeldErrorStream, OutlivesTheScreen) {
    const bool killed = GetParam();
    start(80, 25, [killed] {
        if (pc::boot(terminal_options()) != 0) return 99;
        std::fputs("a line for later\n", stderr);
        pc::write_text("Ready");
        pc::read_key();
        if (killed) return 98;
        pc::shutdown();
        return 0;
    });
    ASSERT_TRUE(read_until("Ready"));
    if (killed) kill(child, SIGTERM);
    else type("x");
    wait_status();
    read_to_end();
    const size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(output.find("a line for later\r\n", left), std::string::npos) << testing::PrintToString(output);
    EXPECT_EQ(output.find("a line for later"), output.rfind("a line for later"));
}

INSTANTIATE_TEST_SUITE_P(Ends, HeldErrorStream, testing::Bool(), [](const testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "BySignal" : "Normal");
});

struct PaletteCase {
    const char* name;
    const char* profile;
    const char* term;
    bool set;
};

class RunPalette : public TerminalSession, public testing::WithParamInterface<PaletteCase> {};

// With the 16 ANSI colours the terminal's palette is the VGA's for the run and
// its own again at exit; a terminal given exact colours keeps its palette, and
// so does one that would show the sequence as text or not pass it on.
TEST_P(RunPalette, IsSetForTheRunAndGivenBack) {
    const PaletteCase& c = GetParam();
    start(80, 25, [&c] {
        setenv("TERM", c.term, 1);
        unsetenv("COLORTERM");
        unsetenv("XTERM_VERSION");
        unsetenv("VTE_VERSION");
        unsetenv("MLTERM");
        if (pc::boot(terminal_options(c.profile)) != 0) return 99;
        pc::write_text("Ready");
        int key = pc::read_key();
        pc::shutdown();
        return key;
    });
    ASSERT_TRUE(read_until("Ready"));
    type("x");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'x');
    const size_t set = output.find(palette_set);
    const size_t reset = output.find(palette_reset);
    if (!c.set) {
        EXPECT_EQ(output.find("\x1b]4;"), std::string::npos);
        EXPECT_EQ(output.find("\x1b]104"), std::string::npos);
        return;
    }
    ASSERT_NE(set, std::string::npos);
    ASSERT_NE(reset, std::string::npos);
    EXPECT_LT(output.find("\x1b[?1049h"), set) << "set on the screen of the run";
    EXPECT_LT(set, output.find("Ready"));
    EXPECT_LT(reset, output.find("\x1b[?1049l")) << "given back before the screen is";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RunPalette,
    testing::Values(PaletteCase{"SixteenColours", "", "xterm", true},
                    PaletteCase{"SixteenChosen", "colors=16", "xterm-256color", true},
                    PaletteCase{"TrueColour", "colors=truecolor", "xterm", false},
                    PaletteCase{"TwoHundredFiftySix", "", "xterm-256color", false},
                    PaletteCase{"LinuxConsole", "", "linux", false},
                    PaletteCase{"InsideScreen", "", "screen", false}),
    [](const testing::TestParamInfo<PaletteCase>& p) { return std::string(p.param.name); });

TEST_F(TerminalSession, CtrlCEndsTheProgramWithTheTerminalRestored) {
    start(80, 25, [] {
        if (pc::boot(terminal_options()) != 0) return 99;
        pc::write_text("Ready");
        pc::read_key();
        return 98;
    });
    ASSERT_TRUE(read_until("Ready"));
    type("\x03");
    int status = wait_status();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    expect_modes_restored();
}

// On a terminal larger than the screen the screen stands in its middle: drawn
// from there, clicks taken back to its cells (one beside it is no press), and a
// resize puts it in the middle again, drawn whole. place=corner keeps it where
// it always was.
TEST_F(TerminalSession, ALargerTerminalShowsTheScreenCentred) {
    struct Case {
        const char* profile;
        const char* click_outside;  // SGR press and release, 1-based terminal cells
        const char* click_inside;   // on the screen's cell 4,2
        const char* drawn, *redrawn;  // the first cell addressed
    } cases[] = {
        {"", "\x1b[<0;4;2M\x1b[<0;4;2m", "\x1b[<0;15;6M\x1b[<0;15;6m", "\x1b[4;11H", "\x1b[8;21H"},
        {"place=corner", "\x1b[<0;85;2M\x1b[<0;85;2m", "\x1b[<0;5;3M\x1b[<0;5;3m", "\x1b[1;1H", "\x1b[1;1H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        const std::string profile = c.profile;
        start(100, 32, [profile] {
            if (pc::boot(terminal_options(profile)) != 0) return 99;
            pc::Regs r = wait_for_a_click();
            pc::write_text(" got");
            pc::Regs released;
            do {
                pc::idle();
                released = pc::Regs{};
                released.ax = 3;
                pc::int33(released);
            } while (released.bx != 0);
            pc::read_key();
            pc::shutdown();
            return r.cx == 4 * 8 && r.dx == 2 * 8 ? 0 : 1;
        });
        ASSERT_TRUE(read_until(c.drawn));
        ASSERT_TRUE(read_until("Click"));
        type(c.click_outside);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        type(c.click_inside);
        ASSERT_TRUE(read_until("got"));
        resize(120, 40);
        ASSERT_TRUE(read_until("\x1b[2J"));
        ASSERT_TRUE(read_until(c.redrawn));
        ASSERT_TRUE(read_until("Click"));
        type("x");
        int status = wait_status();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the press was not taken on the screen's cell 4,2";
        close(master);
        close(slave);
        master = slave = -1;
        reaped = false;
        output.clear();
        consumed = 0;
    }
}

// A program showing "Ready" until a key, which it ends with.
int shows_ready_until_a_key() {
    if (pc::boot(terminal_options()) != 0) return 99;
    pc::write_text("Ready");
    int key = pc::read_key();
    pc::shutdown();
    return key;
}

TEST_F(TerminalSession, AResizeBelow80x25ShowsANoticeAndALargerOneRepaints) {
    start(80, 25, shows_ready_until_a_key);
    ASSERT_TRUE(read_until("Ready"));
    resize(70, 20);
    ASSERT_TRUE(read_until("the terminal is 70x20; it needs at least 80x25"));
    type("a");  // typed at the notice, unseen: not acted on
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    resize(100, 30);
    ASSERT_TRUE(read_until("Ready"));
    type("x");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'x');
}

// The screen's height is the terminal's at the start: 24 rows where it has 24,
// else the PC's 25; a shorter terminal is refused with the size needed.
struct StartCase {
    const char* name;
    int columns, rows;
    const char* profile;
    int screen_height;       // text_info() reports it; 0: refused
    const char* refusal;     // what the user reads then
};

class ScreenHeightAtStart : public TerminalSession, public testing::WithParamInterface<StartCase> {};

TEST_P(ScreenHeightAtStart, FollowsTheTerminal) {
    const StartCase c = GetParam();
    start(c.columns, c.rows, [c] {
        if (pc::boot(terminal_options(c.profile)) != 0) return 1;
        const int height = pc::text_info().screen_height;
        const int window_bottom = pc::text_info().win_bottom;
        pc::shutdown();
        return height == window_bottom ? height : 2;
    });
    if (c.screen_height == 0) {
        ASSERT_TRUE(read_until(c.refusal)) << output;
    }
    const int status = reap();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.screen_height == 0 ? 1 : c.screen_height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenHeightAtStart,
    testing::Values(StartCase{"Rows24", 80, 24, "", 24, ""}, StartCase{"Rows25", 80, 25, "", 25, ""},
                    StartCase{"Larger", 120, 40, "", 25, ""},
                    StartCase{"Rows23", 80, 23, "", 0, "pictra: the terminal is 80x23; it needs at least 80x24"},
                    // The profile may ask for a height; the terminal must then have it.
                    StartCase{"AskedFor24", 100, 30, "rows=24", 24, ""},
                    StartCase{"AskedFor25", 80, 24, "rows=25", 0, "pictra: the terminal is 80x24; it needs at least 80x25"}),
    [](const testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

// A screen keeps the height it started with: one of 24 rows never draws the
// memory's 25th row, shows the notice on a terminal shrunk under it and comes
// back whole on one grown past it; one of 25 rows needs them all.
TEST_F(TerminalSession, TheScreenKeepsItsHeightWhenTheTerminalIsResized) {
    start(80, 24, [] {
        if (pc::boot(terminal_options()) != 0) return 99;
        pc::goto_xy(1, 24);
        pc::write_text("Bottom");
        // Past the screen's last row: kept in the memory, never shown.
        const uint8_t hidden[] = {'H', 7, 'I', 7, 'D', 7};
        pc::write_cells(1, 25, hidden);
        int key = pc::read_key();
        pc::shutdown();
        return key;
    });
    ASSERT_TRUE(read_until("Bottom"));
    EXPECT_NE(output.find("\x1b[24;1H"), std::string::npos) << output;
    resize(80, 23);
    ASSERT_TRUE(read_until("the terminal is 80x23; it needs at least 80x24"));
    resize(80, 25);
    ASSERT_TRUE(read_until("Bottom"));
    type("x");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'x');
    EXPECT_EQ(output.find("\x1b[25;"), std::string::npos) << "the 25th row was drawn";
    EXPECT_EQ(output.find("HID"), std::string::npos);
}

TEST_F(TerminalSession, AScreenOf25RowsShowsTheNoticeOnATerminalOf24) {
    start(80, 25, shows_ready_until_a_key);
    ASSERT_TRUE(read_until("Ready"));
    resize(80, 24);
    ASSERT_TRUE(read_until("the terminal is 80x24; it needs at least 80x25"));
    resize(80, 25);
    ASSERT_TRUE(read_until("Ready"));
    type("x");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'x');
}

// A program that does not require a full-size terminal starts on a small one:
// its text before anything is drawn reaches the user's screen as it is; the
// screen is taken with the notice once a key is awaited.
TEST_F(TerminalSession, OnlyAProgramThatRequiresTheSizeIsRefused) {
    start(70, 20, [] {
        pc::BootOptions options = terminal_options();
        options.require_terminal = false;
        if (pc::boot(std::move(options)) != 0) return 99;
        pc::write_text("Ready");
        int key = pc::read_key();
        pc::shutdown();
        return key;
    });
    ASSERT_TRUE(read_until("Ready"));
    ASSERT_TRUE(read_until("the terminal is 70x20; it needs at least 80x24"));
    type("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    resize(80, 25);
    ASSERT_TRUE(read_until("Ready"));
    type("x");
    int status = wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'x');
    expect_modes_restored();
}

TEST_F(TerminalSession, ATooSmallTerminalIsRefused) {
    start(79, 25, [] { return pc::boot(terminal_options()) == 1 && !pc::booted() ? 0 : 1; });
    ASSERT_TRUE(read_until("pictra: the terminal is 79x25; it needs at least 80x25"));
    int status = 0;
    waitpid(child, &status, 0);
    reaped = true;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_modes_restored();
}

}  // namespace

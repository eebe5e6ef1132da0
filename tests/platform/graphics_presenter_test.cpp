// The monitor in graphics modes: the picture through the colour registers, its
// place on the terminal, the picture forms, the frame-rate bound, and the text
// screen coming back with text mode 3.
#include "platform/host/graphics_presenter.h"
#include "platform/host/chafa_pictures.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/bios/keyboard.h"
#include "platform/machine.h"
#include "platform/hardware/video_memory.h"
#include "tests/support/headless_pc.h"
#include "tests/support/pty_session.h"
#include "tests/video/video_fixture.h"

namespace {

// The picture forms as the viewer draws them: it installs them before it boots.
struct ViewerPictures : ::testing::Environment {
    void SetUp() override { pc::install_chafa_pictures(); }
};
[[maybe_unused]] const auto* const viewer_pictures =
    ::testing::AddGlobalTestEnvironment(std::make_unique<ViewerPictures>().release());

}  // namespace

namespace pc {

// Every field, for a failed comparison.
void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.columns << "x" << p.rows << " at column " << p.column << ", row " << p.row;
}

}  // namespace pc

namespace {

using testing_support::terminal_options;
using video_test::set_mode;

struct FrameSink : pc::OutputSink {
    std::vector<std::string> writes;
    void write(std::string_view b) override { writes.emplace_back(b); }
};

pc::Frame solid_frame(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    pc::Frame f{width, height, {}};
    for (int i = 0; i < width * height; ++i) f.rgb.insert(f.rgb.end(), {r, g, b});
    return f;
}

// Removes the control sequences the presenter is allowed to send (CSI ... m, H,
// J, ?25l); returns false when an escape byte starts anything else.
bool strip_known_sequences(std::string_view s, std::string& rest) {
    rest.clear();
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '\x1b') {
            rest += s[i++];
            continue;
        }
        if (i + 1 >= s.size() || s[i + 1] != '[') return false;
        size_t j = i + 2;
        if (j < s.size() && s[j] == '?') ++j;
        while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
        if (j >= s.size() || (s[j] != 'm' && s[j] != 'H' && s[j] != 'J' && s[j] != 'l')) return false;
        i = j + 1;
    }
    return true;
}

TEST(GraphicsFrame, IsTheVisibleScreenThroughTheColourRegisters) {
    testing_support::HeadlessPc machine("adapter=vga");
    EXPECT_EQ(pc::current_frame().width, 0);  // a text mode has no picture
    set_mode(0x13);
    pc::set_dac_entry(1, {63, 0, 1});
    pc::set_dac_entry(2, {32, 31, 16});
    pc::set_dac_entry(0x1B, {0, 63, 0});
    auto window = pc::video_window();
    window[0] = 1;
    window[1] = 2;
    window[320] = 0x1B;         // row 1, column 0
    window[320 * 199 + 319] = 2;  // the last pixel
    pc::Frame f = pc::current_frame();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    ASSERT_EQ(f.rgb.size(), 320u * 200u * 3u);
    auto pixel = [&](int x, int y) {
        size_t i = static_cast<size_t>(y * 320 + x) * 3;
        return std::vector<int>{f.rgb[i], f.rgb[i + 1], f.rgb[i + 2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 4}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{130, 125, 65}));
    EXPECT_EQ(pixel(0, 1), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixel(319, 199), (std::vector<int>{130, 125, 65}));
    EXPECT_EQ(pixel(2, 0), (std::vector<int>{0, 0, 0}));  // index 0 is black after the mode set
    set_mode(0x03);
    EXPECT_EQ(pc::current_frame().width, 0);
}

struct FitCase {
    int width, height;
    pc::TerminalArea area;
    pc::GraphicsProtocol protocol;
    pc::Placement expected;
};

TEST(GraphicsPlacement, KeepsThePictureAspectAndCentres) {
    using P = pc::GraphicsProtocol;
    const FitCase cases[] = {
        // Cell size unknown: cells twice as tall as wide.
        {320, 200, {80, 25, 0, 0}, P::blocks, {0, 0, 80, 25}},
        {640, 480, {80, 25, 0, 0}, P::blocks, {6, 0, 67, 25}},
        {800, 600, {120, 25, 0, 0}, P::blocks, {26, 0, 67, 25}},
        // Cells of 10x24 pixels.
        {320, 200, {80, 25, 800, 600}, P::kitty, {0, 2, 80, 21}},
        {640, 480, {80, 25, 800, 600}, P::kitty, {0, 0, 80, 25}},
        {640, 480, {100, 30, 1000, 600}, P::kitty, {10, 0, 80, 30}},
        // Sixel keeps off the last row.
        {320, 200, {80, 25, 800, 600}, P::sixel, {0, 1, 80, 21}},
        {640, 480, {80, 25, 800, 600}, P::sixel, {1, 0, 77, 24}},
    };
    for (const auto& c : cases) {
        pc::Placement p = pc::fit_frame(c.width, c.height, c.area, c.protocol);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " on " +
                     std::to_string(c.area.columns) + "x" + std::to_string(c.area.rows));
        EXPECT_EQ(p, c.expected);
    }
}

TEST(GraphicsBlocks, ATinyFrameGivesTheSameBytesEveryTimeAndOnlyGlyphs) {
    testing_support::HeadlessPc machine("adapter=vga");
    set_mode(0x13);
    // Pixel values that are control bytes on a terminal must not reach it.
    const uint8_t indices[] = {0x1B, 0x9B, 0x07, 0x0D, 0x0A, 0x90, 0x1B, 0x5B};
    for (uint8_t i : indices) pc::set_dac_entry(i, {static_cast<uint8_t>(i & 63), 20, 40});
    auto window = pc::video_window();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) window[static_cast<size_t>(y * 320 + x)] = indices[(x / 40 + y / 50) % 8];
    pc::Frame frame = pc::current_frame();
    pc::TerminalArea area{8, 4, 0, 0};
    pc::Placement at = pc::fit_frame(frame.width, frame.height, area, pc::GraphicsProtocol::blocks);
    std::string first = pc::encode_frame(frame, at, area, pc::GraphicsProtocol::blocks);
    std::string second = pc::encode_frame(frame, at, area, pc::GraphicsProtocol::blocks);
    EXPECT_EQ(first, second);
    ASSERT_FALSE(first.empty());
    std::string rest;
    ASSERT_TRUE(strip_known_sequences(first, rest)) << first;
    // What is left is glyphs: spaces and the half and full blocks, one per cell.
    std::string glyphs = rest;
    for (std::string_view g : {"▀", "▄", "█"})
        for (size_t p; (p = glyphs.find(g)) != std::string::npos;) glyphs.replace(p, g.size(), "#");
    EXPECT_EQ(glyphs.find_first_not_of(" #"), std::string::npos) << rest;
    EXPECT_EQ(glyphs.size(), static_cast<size_t>(at.columns * at.rows));
    // Each row of cells starts at its own place.
    for (int row = 0; row < at.rows; ++row)
        EXPECT_NE(first.find("\x1b[" + std::to_string(at.row + row + 1) + ";" + std::to_string(at.column + 1) + "H"),
                  std::string::npos);
}

// For a terminal that does not read UTF-8 the cells are coloured spaces: no byte
// of a half block (whose continuation bytes are C1 controls there) is sent.
TEST(GraphicsBlocks, OutsideUTF8OnlyColouredSpaces) {
    // Two colours: the top half of the first row of cells black.
    pc::Frame frame = solid_frame(32, 40, 200, 40, 10);
    for (size_t i = 0; i < 32 * 5 * 3; ++i) frame.rgb[i] = 0;
    const pc::TerminalArea area{8, 4, 0, 0};
    const pc::Placement at{0, 0, 8, 4};
    for (const std::string& bytes :
         {pc::encode_frame(frame, at, area, pc::GraphicsProtocol::blocks, false),
          pc::encode_frame_at_cursor(frame, area, pc::GraphicsProtocol::blocks, false)}) {
        std::string rest;
        ASSERT_TRUE(strip_known_sequences(bytes, rest)) << bytes;
        EXPECT_FALSE(rest.empty());
        EXPECT_EQ(rest.find_first_not_of(" \r\n"), std::string::npos) << rest;
        for (char c : bytes) EXPECT_LT(static_cast<uint8_t>(c), 0x80) << int(static_cast<uint8_t>(c));
    }
    // In UTF-8 the same frame has its half blocks.
    const std::string utf8 = pc::encode_frame(frame, at, area, pc::GraphicsProtocol::blocks);
    EXPECT_TRUE(utf8.find("▀") != std::string::npos || utf8.find("▄") != std::string::npos) << utf8;
}

TEST(GraphicsForms, KittyAndSixelHaveTheirOwnIntroducers) {
    pc::Frame frame = solid_frame(16, 10, 200, 40, 10);
    pc::TerminalArea area{80, 25, 800, 600};
    std::string kitty = pc::encode_frame(frame, {0, 0, 4, 1}, area, pc::GraphicsProtocol::kitty);
    std::string sixel = pc::encode_frame(frame, {0, 0, 4, 1}, area, pc::GraphicsProtocol::sixel);
    EXPECT_NE(kitty.find("\x1b_G"), std::string::npos);
    // Kitty gets the picture's own pixels and fits them to the 4x1 cells itself.
    EXPECT_NE(kitty.find("s=16,v=10,c=4,r=1"), std::string::npos);
    EXPECT_EQ(kitty.find("\x1bP"), std::string::npos);
    EXPECT_NE(sixel.find("\x1bP"), std::string::npos);
    EXPECT_EQ(sixel.find("\x1b_G"), std::string::npos);
}

// A picture drawn to stay on the normal screen: at the cursor, in the form
// chosen, no cursor addressing or clearing of what the user had there.
struct AtCursorCase {
    pc::GraphicsProtocol protocol;
    const char* introducer;
};

class GraphicsAtCursor : public testing::TestWithParam<AtCursorCase> {};

TEST_P(GraphicsAtCursor, StandsInItsFormAndEndsAtTheNextLine) {
    const AtCursorCase& c = GetParam();
    const pc::TerminalArea area{80, 25, 800, 500};
    const std::string out = pc::encode_frame_at_cursor(solid_frame(64, 32, 200, 40, 10), area, c.protocol);
    EXPECT_NE(out.find(c.introducer), std::string::npos) << out;
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[0m\r\n");
    // A kitty or sixel image is one sequence with one line end after it.
    if (c.protocol != pc::GraphicsProtocol::blocks) {
        EXPECT_EQ(out.find("\r\n"), out.size() - 2);
    }
    EXPECT_TRUE(pc::encode_frame_at_cursor(pc::Frame{}, area, c.protocol).empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, GraphicsAtCursor,
                         testing::Values(AtCursorCase{pc::GraphicsProtocol::kitty, "\x1b_G"},
                                         AtCursorCase{pc::GraphicsProtocol::sixel, "\x1bP"},
                                         AtCursorCase{pc::GraphicsProtocol::blocks, "\x1b[38;2;200;40;10m"}));

// Half blocks: rows of cells as wide as the terminal, or as tall as it allows
// with a row kept for the prompt, the whole picture on the screen.
TEST(GraphicsAtCursor, HalfBlocksFitTheWidthOrTheHeight) {
    const pc::TerminalArea area{80, 25, 0, 0};
    struct Case {
        int width, height;
        size_t columns, rows;
    };
    for (const Case& c : {Case{64, 32, 80, 20}, Case{32, 320, 5, 24}}) {
        const std::string out =
            pc::encode_frame_at_cursor(solid_frame(c.width, c.height, 0, 0, 255), area, pc::GraphicsProtocol::blocks);
        std::string rest;
        ASSERT_TRUE(strip_known_sequences(out, rest)) << out;
        for (std::string_view g : {"▀", "▄", "█"})
            for (size_t p; (p = rest.find(g)) != std::string::npos;) rest.replace(p, g.size(), "#");
        std::string expected;
        for (size_t r = 0; r < c.rows; ++r) expected += std::string(c.columns, '#') + "\r\n";
        // A solid picture may come as spaces on its background colour.
        for (char& ch : rest)
            if (ch == ' ') ch = '#';
        EXPECT_EQ(rest, expected) << c.width << "x" << c.height;
    }
}

TEST(GraphicsPresenter, DrawsAtMostOneFrameAnIntervalAndNeverLosesTheLast) {
    testing_support::HeadlessPc machine;  // the virtual clock
    FrameSink sink;
    pc::GraphicsPresenter presenter(sink, pc::GraphicsProtocol::blocks);
    pc::TerminalArea area{8, 4, 0, 0};
    pc::Frame frame = solid_frame(4, 4, 255, 0, 0);
    auto fetch = [&] { return frame; };

    presenter.present(pc::now_ms(), area, fetch);
    ASSERT_EQ(sink.writes.size(), 1u);
    EXPECT_NE(sink.writes[0].find("255;0;0"), std::string::npos);
    EXPECT_FALSE(presenter.due());

    // Two steps of a fade inside the interval: neither is drawn yet.
    pc::sleep_ms(10);
    frame = solid_frame(4, 4, 0, 255, 0);
    presenter.present(pc::now_ms(), area, fetch);
    pc::sleep_ms(10);
    frame = solid_frame(4, 4, 0, 0, 255);
    presenter.present(pc::now_ms(), area, fetch);
    EXPECT_EQ(sink.writes.size(), 1u);
    ASSERT_TRUE(presenter.due());
    EXPECT_EQ(*presenter.due(), pc::GraphicsPresenter::frame_interval_ms);

    // The next turn after the interval draws the later one only.
    pc::wait_until(*presenter.due(), [] { return false; });
    presenter.present(pc::now_ms(), area, fetch);
    ASSERT_EQ(sink.writes.size(), 2u);
    EXPECT_NE(sink.writes[1].find("0;0;255"), std::string::npos);
    EXPECT_EQ(sink.writes[1].find("0;255;0"), std::string::npos);
    EXPECT_FALSE(presenter.due());

    // An unchanged screen is not sent again.
    pc::sleep_ms(200);
    presenter.present(pc::now_ms(), area, fetch);
    EXPECT_EQ(sink.writes.size(), 2u);
    // A resized terminal is drawn again.
    presenter.present(pc::now_ms(), pc::TerminalArea{10, 5, 0, 0}, fetch);
    EXPECT_EQ(sink.writes.size(), 3u);
}

TEST(GraphicsPresenter, LeavingClearsThePictureOnce) {
    FrameSink sink;
    pc::GraphicsPresenter presenter(sink, pc::GraphicsProtocol::kitty);
    pc::Frame frame = solid_frame(4, 4, 9, 9, 9);
    presenter.present(0, {80, 25, 800, 600}, [&] { return frame; });
    ASSERT_EQ(sink.writes.size(), 1u);
    presenter.leave();
    ASSERT_EQ(sink.writes.size(), 2u);
    EXPECT_NE(sink.writes[1].find("\x1b_Ga=d\x1b\\"), std::string::npos);
    EXPECT_NE(sink.writes[1].find("\x1b[2J"), std::string::npos);
    presenter.leave();
    EXPECT_EQ(sink.writes.size(), 2u);
    EXPECT_FALSE(presenter.showing());
}

struct ChoiceCase {
    pc::GraphicsChoice choice;
    pc::TerminalIdentity identity;
    pc::GraphicsProtocol expected;
};

TEST(GraphicsProtocolChoice, FollowsTheProfileThenTheTerminal) {
    using C = pc::GraphicsChoice;
    using P = pc::GraphicsProtocol;
    const ChoiceCase cases[] = {
        {C::automatic, {"xterm-kitty", "", false}, P::kitty},
        {C::automatic, {"xterm-256color", "", true}, P::kitty},
        {C::automatic, {"xterm-256color", "kitty", false}, P::kitty},
        {C::automatic, {"xterm-ghostty", "ghostty", false}, P::kitty},
        {C::automatic, {"foot", "", false}, P::sixel},
        {C::automatic, {"mlterm", "", false}, P::sixel},
        {C::automatic, {"wezterm", "", false}, P::sixel},
        {C::automatic, {"xterm-256color", "WezTerm", false}, P::sixel},
        {C::automatic, {"xterm-256color", "", false}, P::blocks},
        {C::automatic, {"linux", "", false}, P::blocks},
        {C::automatic, {"", "", false}, P::blocks},
        {C::automatic, {"tmux-256color", "", true}, P::blocks},
        {C::automatic, {"screen", "", false}, P::blocks},
        {C::blocks, {"xterm-kitty", "", true}, P::blocks},
        {C::sixel, {"xterm-256color", "", false}, P::sixel},
        {C::kitty, {"foot", "", false}, P::kitty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity.term + " / " + c.identity.term_program);
        EXPECT_EQ(pc::choose_graphics_protocol(c.choice, c.identity), c.expected);
    }
}

// A program on a pseudo terminal: the picture while in mode 13h, the text screen
// again after mode 3.
class GraphicsSession : public testing_support::PtySession {
protected:
    void start(const std::function<int()>& program) {
        struct winsize ws {};
        ws.ws_col = 80;
        ws.ws_row = 25;
        ws.ws_xpixel = 800;
        ws.ws_ypixel = 600;
        PtySession::start(ws, program);
    }
};

int picture_then_text() {
    if (pc::boot(terminal_options("adapter=vga,graphics=kitty")) != 0) return 99;
    pc::goto_xy(1, 1);
    pc::write_text("Before");
    pc::present();
    set_mode(0x13);
    pc::set_dac_entry(0, {63, 32, 0});
    pc::present();
    pc::sleep_ms(100);  // a program waiting in a graphics mode
    set_mode(0x03);
    pc::goto_xy(1, 1);
    pc::write_text("BackAgain");
    pc::present();
    pc::shutdown();
    return 0;
}

TEST_F(GraphicsSession, APictureInGraphicsModesAndTheTextScreenAfterMode3) {
    start(picture_then_text);
    ASSERT_TRUE(read_until("Before"));
    ASSERT_TRUE(read_until("\x1b_G"));          // the picture, in the profile's form
    ASSERT_TRUE(read_until("\x1b_Ga=d\x1b\\"));  // removed by the text mode
    ASSERT_TRUE(read_until("BackAgain"));
    int status = reap();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The fade's steps, then a wait for a key: the held-back step must come on the
// screen while the program waits, or the user would be asked to answer a stale picture.
int fade_then_key(const char* clock) {
    if (pc::boot(terminal_options(std::string("adapter=vga,graphics=blocks,clock=") + clock)) != 0) return 99;
    set_mode(0x13);
    pc::set_dac_entry(0, {63, 0, 0});
    pc::present();
    pc::set_dac_entry(0, {0, 0, 63});
    pc::present();
    int key = pc::read_key();
    pc::shutdown();
    return key;
}

int fade_then_text() {
    if (pc::boot(terminal_options("adapter=vga,graphics=blocks")) != 0) return 99;
    set_mode(0x13);
    pc::set_dac_entry(0, {63, 0, 0});
    pc::present();
    // The last step of a fade comes at once after the first: held back, then drawn
    // while the program waits.
    pc::set_dac_entry(0, {0, 0, 63});
    pc::present();
    pc::sleep_ms(300);
    set_mode(0x03);
    pc::goto_xy(1, 1);
    pc::write_text("TextAgain");
    pc::present();
    pc::shutdown();
    return 0;
}

TEST_F(GraphicsSession, TheLastStepOfAFadeIsDrawnDuringTheWait) {
    start(fade_then_text);
    ASSERT_TRUE(read_until("2;255;0;0"));
    ASSERT_TRUE(read_until("2;0;0;255"));
    ASSERT_TRUE(read_until("TextAgain"));
    int status = reap();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// On either clock.
class KeyWaitSession : public GraphicsSession, public testing::WithParamInterface<const char*> {};

TEST_P(KeyWaitSession, AWaitForAKeyShowsTheHeldBackFrame) {
    const char* clock = GetParam();
    start([clock] { return fade_then_key(clock); });
    ASSERT_TRUE(read_until("2;255;0;0"));
    ASSERT_TRUE(read_until("2;0;0;255"));
    ASSERT_EQ(write(master, "k", 1), 1);
    int status = reap();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 'k');
}

INSTANTIATE_TEST_SUITE_P(Clocks, KeyWaitSession, testing::Values("real", "virtual"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace

// The window in which the converters show the library's messages and their own,
// and its one-line form when nobody can see a screen.
#include <gtest/gtest.h>

#include <string>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"
#include "platform/machine.h"
#include "tests/converter_services/library_object_fixture.h"
#include "tests/support/headless_pc.h"
#include "tests/support/program_run.h"
#include "uilib/colors.h"
#include "uilib/textui.h"

namespace {

using testing_support::attr_at;
using testing_support::char_at;
using testing_support::status_of;
using testing_support::text_at;

constexpr uint8_t solid_top = 0xDF;
constexpr uint8_t solid_bottom = 0xDC;
constexpr uint8_t solid_side = 0xDB;
constexpr uint8_t yellow_on_black = color::attribute(color::yellow, color::black);

// Rows 10 to 12 filled with dots, so that every cell the window touches shows.
void fill_rows() {
    for (int y = 10; y <= 12; ++y) put_text_at(1, y, std::string(80, '.'), color::light_gray, color::blue);
}

// The frame spans exactly x1..x2 on rows 10 to 12, the text starts at text_x.
void expect_window(int x1, int x2, int text_x, const std::string& text) {
    for (int x = 1; x <= 80; ++x) {
        const bool inside = x >= x1 && x <= x2;
        SCOPED_TRACE("column " + std::to_string(x));
        // The solid frame has no corners of its own: its sides run over rows 10 to 12.
        const bool side = x == x1 || x == x2;
        EXPECT_EQ(char_at(x, 10), side ? solid_side : inside ? solid_top : '.');
        EXPECT_EQ(char_at(x, 12), side ? solid_side : inside ? solid_bottom : '.');
        if (inside) {
            EXPECT_EQ(attr_at(x, 10), yellow_on_black);
        }
    }
    EXPECT_EQ(char_at(x1, 11), solid_side);
    EXPECT_EQ(char_at(x2, 11), solid_side);
    if (x1 > 1) {
        EXPECT_EQ(char_at(x1 - 1, 11), '.');
    }
    if (x2 < 80) {
        EXPECT_EQ(char_at(x2 + 1, 11), '.');
    }
    EXPECT_EQ(text_at(text_x, 11, static_cast<int>(text.size())), text);
    EXPECT_EQ(attr_at(text_x, 11), yellow_on_black);
    // The interior around the text is cleared.
    if (text_x - 1 > x1) {
        EXPECT_EQ(char_at(text_x - 1, 11), ' ');
    }
    EXPECT_EQ(char_at(text_x + static_cast<int>(text.size()), 11), ' ');
}

struct GeometryCase {
    unsigned width, height;
    int colours;
    std::string text;
    int x1, x2, text_x;
};

class WindowGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometry, FrameAndTextColumns) {
    const GeometryCase& c = GetParam();
    testing_support::HeadlessPc machine;
    machine.input().key('x');
    converter_test::CompressionObject object(8, 8);
    fill_rows();
    object.err.msg_code = convert::msg_gif_image;
    object.err.msg_parm.i[0] = static_cast<int>(c.width);
    object.err.msg_parm.i[1] = static_cast<int>(c.height);
    object.err.msg_parm.i[2] = c.colours;
    convert::show_library_message(object.common());
    EXPECT_TRUE(machine.input().done()) << "the window waits for one key";
    expect_window(c.x1, c.x2, c.text_x, c.text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, WindowGeometry,
                         testing::Values(GeometryCase{1000, 200, 3, "1000x200x3 GIF image", 28, 52, 30},
                                         GeometryCase{12345, 12345, 12345, "12345x12345x12345 GIF image", 25, 55, 26}));

// A message longer than the screen allows: the frame is clipped to columns 1 to
// 80 and the text cut so that it stays inside it.
TEST(MessageWindow, LongTextIsClippedToTheScreen) {
    const std::string long_text(100, 'L');
    const char* long_table[] = {"", long_text.c_str(), nullptr};
    testing_support::HeadlessPc machine;
    machine.input().key('x');
    converter_test::CompressionObject object(8, 8);
    object.err.addon_message_table = long_table;
    object.err.first_addon_message = 1000;
    object.err.last_addon_message = 1001;
    object.err.msg_code = 1001;
    fill_rows();
    convert::show_library_message(object.common());
    expect_window(1, 80, 2, std::string(76, 'L'));
}

TEST(MessageWindow, WaitsForTheKeyWithTheWindowShown) {
    testing_support::HeadlessPc machine;
    bool seen = false;
    machine.input().check([&] { seen = text_at(33, 11, 14) == "Not a GIF file"; }).key('x');
    converter_test::CompressionObject object(8, 8);
    object.err.msg_code = convert::msg_gif_not_a_gif;
    testing::internal::CaptureStderr();
    convert::show_library_message(object.common());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(seen);
    EXPECT_TRUE(machine.input().done());
}

// A machine with no terminal and nobody to type: the text is one line on the
// error stream and nothing waits.
class NoTerminal : public testing::Test {
protected:
    testing_support::HeadlessPc machine{testing_support::without_input};
};

TEST_F(NoTerminal, WindowTextIsOneLineOnTheErrorStream) {
    ASSERT_FALSE(pc::has_terminal());
    ASSERT_FALSE(pc::input_interactive());
    converter_test::CompressionObject object(8, 8);
    object.err.msg_code = convert::msg_gif_image;
    object.err.msg_parm.i[0] = 1000;
    object.err.msg_parm.i[1] = 200;
    object.err.msg_parm.i[2] = 3;
    testing::internal::CaptureStderr();
    convert::show_library_message(object.common());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "1000x200x3 GIF image\n");
    // The screen holds the window all the same, for whoever reads it later.
    EXPECT_EQ(text_at(30, 11, 20), "1000x200x3 GIF image");
}

TEST_F(NoTerminal, OutputOpenFailureIsALineAndStatusOne) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(status_of([] { convert::show_output_open_failure(); }), 1) << "-1: the program went on";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open output file.\n");
}

TEST(OutputOpenFailure, WindowKeyAndStatusOne) {
    testing_support::HeadlessPc machine;
    machine.input().key('x');
    fill_rows();
    EXPECT_EQ(status_of([] { convert::show_output_open_failure(); }), 1);
    EXPECT_TRUE(machine.input().done());
    expect_window(20, 60, 26, "Unable to open output file.");
}

TEST(ErrorExit, ShowsTheMessageDestroysTheObjectAndEndsWithStatusOne) {
    testing_support::HeadlessPc machine;
    machine.input().key('x');
    converter_test::CompressionObject object(8, 8);
    EXPECT_EQ(status_of([&] { convert::raise_error(object.common(), convert::msg_gif_not_a_gif); }), 1);
    EXPECT_EQ(text_at(33, 11, 14), "Not a GIF file");
    EXPECT_FALSE(convert::library_object_alive(object.common()));
}

// The library's own errors take the same way out, from inside its calls.
TEST(ErrorExit, LibraryErrorFromInsideACall) {
    testing_support::HeadlessPc machine;
    machine.input().key('x');
    converter_test::CompressionObject object(8, 8);
    object.cinfo.image_width = 0;  // "Empty JPEG image (DNL not supported)"
    EXPECT_EQ(status_of([&] { object.start(); }), 1);
    EXPECT_FALSE(convert::library_object_alive(object.common()));
    EXPECT_NE(testing_support::row_text(11).find("Empty JPEG image"), std::string::npos)
        << testing_support::row_text(11);
}

struct WarningCase {
    int trace_level;
    int keys;  // windows shown, one key each
};

class Warnings : public testing::TestWithParam<WarningCase> {};

TEST_P(Warnings, FirstShownAllCounted) {
    const WarningCase& c = GetParam();
    testing_support::HeadlessPc machine;
    for (int i = 0; i < c.keys; ++i) machine.input().key('x');
    converter_test::CompressionObject object(8, 8);
    object.err.trace_level = c.trace_level;
    for (int i = 0; i < 3; ++i) convert::raise_warning(object.common(), convert::msg_gif_corrupt);
    EXPECT_EQ(object.err.num_warnings, 3);
    // Each window took its key: none is left over, none was missing.
    EXPECT_TRUE(machine.input().done());
}

INSTANTIATE_TEST_SUITE_P(TraceLevels, Warnings, testing::Values(WarningCase{0, 1}, WarningCase{3, 3}));

}  // namespace

/*
 * Works out a box's side columns from the cells of its top row, then checks with gtest
 * expectations that a text on another row stands between those columns. Both steps read the screen
 * as it is at the moment of the call. The columns name the frame itself, so the room inside starts
 * one cell further in.
 */
#include "tests/support/box_room.h"

#include <gtest/gtest.h>

#include "tests/support/headless_pc.h"
#include "uilib/colors.h"

namespace testing_support {

std::optional<BoxColumns> box_on_row(int y) {
    // A solid box drawn over a raised one is the one in front.
    const uint8_t solid = color::attribute(color::yellow, color::black);
    int left = 0, right = 0;
    for (int x = 1; x <= 80; ++x) {
        if (char_at(x, y) != 0xDF || attr_at(x, y) != solid) continue;
        if (left == 0) left = x;
        // A solid run over columns 11 to 19 ends with left 11 and right 19, which makes the frame
        // columns 10 and 20.
        right = x;
    }
    // The sides of a solid frame take its top corners.
    if (left != 0 && right > left) return BoxColumns{left - 1, right + 1};
    // A single solid cell sets left without making a box; kept, it would stop the corner scan from
    // recording its own left side.
    left = right = 0;
    for (int x = 1; x <= 80; ++x) {
        if (char_at(x, y) == 0xDA && left == 0) left = x;
        if (char_at(x, y) == 0xBF) right = x;
    }
    if (left != 0 && right > left) return BoxColumns{left, right};
    return std::nullopt;
}

void expect_held_with_blank(const BoxColumns& box, int y, const std::string& text) {
    const uint8_t frame_side[] = {0xB3, 0xDB};
    for (int x : {box.left, box.right}) {
        const uint8_t c = char_at(x, y);
        EXPECT_TRUE(c == frame_side[0] || c == frame_side[1]) << "frame side at " << x << "," << y << " is " << int{c};
    }
    // Frame columns 10 and 20 leave 20 - 10 - 1 = 9 cells, columns 11 to 19.
    const int inside = box.right - box.left - 1;
    ASSERT_GT(inside, 0);
    const std::string row = text_at(box.left + 1, y, inside);
    const size_t at = row.find(text);
    ASSERT_NE(at, std::string::npos) << "\"" << text << "\" not inside the box (" << box.left << "-" << box.right
                                     << ") on row " << y << ": \"" << row << "\"";
    // The position counts from 0 inside the frame, so 1 means one cell is left free. In 9 cells a
    // text of 7 fits only at position 1, ending at 8.
    EXPECT_GE(at, 1u) << "\"" << text << "\" touches the left side of the frame on row " << y;
    EXPECT_LE(at + text.size(), row.size() - 1) << "\"" << text << "\" touches the right side of the frame on row " << y;
    EXPECT_EQ(row.front(), ' ') << "no blank inside the left side of the frame on row " << y;
    EXPECT_EQ(row.back(), ' ') << "no blank inside the right side of the frame on row " << y;
}

}  // namespace testing_support

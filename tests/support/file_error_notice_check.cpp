#include "tests/support/file_error_notice_check.h"

#include <gtest/gtest.h>

#include "tests/support/box_room.h"
#include "tests/support/headless_pc.h"
#include "uilib/textui.h"

namespace testing_support {

void expect_file_error_notice(const std::string& line, const std::string& reason) {
    EXPECT_EQ(centred_text(11, line), line);
    EXPECT_EQ(centred_text(12, reason), reason);
    EXPECT_EQ(centred_text(13, get_message(15)), get_message(15));
    // The box holds all three with a blank inside its frame on each side.
    const auto box = box_on_row(10);
    ASSERT_TRUE(box.has_value()) << "no notice box on row 10";
    expect_held_with_blank(*box, 11, line);
    expect_held_with_blank(*box, 12, reason);
    expect_held_with_blank(*box, 13, get_message(15));
}

}  // namespace testing_support

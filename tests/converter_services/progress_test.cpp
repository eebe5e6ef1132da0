// The progress lines on rows 12 and 13 while a converter works.
#include <gtest/gtest.h>

#include <string>

#include "convert/common/converter_progress.h"
#include "tests/converter_services/library_object_fixture.h"
#include "tests/support/headless_pc.h"
#include "uilib/colors.h"

namespace {

using testing_support::attr_at;
using testing_support::row_text;
using testing_support::text_at;

constexpr uint8_t black_on_grey = color::attribute(color::black, color::light_gray);
// The rest of the row keeps the screen's attribute.
constexpr uint8_t grey_on_black = color::attribute(color::light_gray, color::black);

class Progress : public testing::Test {
protected:
    testing_support::HeadlessPc machine;
    converter_test::CompressionObject object{64, 64};
    convert::ConverterProgress record;

    // The hook called as the library calls it, with the counts of a pass.
    void show(long counter, long limit, int completed, int total) {
        record.pub.pass_counter = counter;
        record.pub.pass_limit = limit;
        record.pub.completed_passes = completed;
        record.pub.total_passes = total;
        (*object.cinfo.progress->progress_monitor)(object.common());
    }
    // Row 13 holds the pass form for the given pass, whatever its percentage.
    static bool shows_pass(const std::string& pass) {
        const std::string line = text_at(33, 13, 14);
        if (line.substr(0, 9) != pass || line.substr(12) != "% ") return false;
        const std::string number = line.substr(9, 3);
        return number.find_first_not_of(" 0123456789") == std::string::npos && number.back() != ' ';
    }
    bool rows_blank() { return row_text(12) == std::string(80, ' ') && row_text(13) == std::string(80, ' '); }
};

TEST_F(Progress, SinglePassShowsThePercentage) {
    convert::start_progress(object.common(), record);
    ASSERT_EQ(convert::progress_of(object.common()), &record);
    show(45, 100, 0, 1);
    EXPECT_EQ(text_at(35, 12, 9), "Progress:");
    EXPECT_EQ(attr_at(35, 12), black_on_grey);
    EXPECT_EQ(text_at(37, 13, 6), "  45% ");
    EXPECT_EQ(attr_at(38, 13), black_on_grey);
    EXPECT_EQ(attr_at(37, 13), grey_on_black) << "four characters from column 38";
    show(7, 8, 0, 1);  // 87.5 truncates
    EXPECT_EQ(text_at(38, 13, 4), " 87%");
}

TEST_F(Progress, InterlacedLoadIsPassOneOfTwo) {
    convert::start_progress(object.common(), record);
    record.extra_passes_total = 1;  // as the GIF reader counts its load
    show(45, 100, 0, 1);
    EXPECT_EQ(text_at(33, 13, 14), "Pass 1/2: 45% ");
    EXPECT_EQ(attr_at(33, 13), black_on_grey);
    EXPECT_EQ(attr_at(46, 13), black_on_grey) << "the trailing blank belongs to the line";
    EXPECT_EQ(attr_at(32, 13), grey_on_black);
    EXPECT_EQ(attr_at(47, 13), grey_on_black);
    record.extra_passes_done = 1;
    show(10, 100, 0, 1);
    EXPECT_EQ(text_at(33, 13, 14), "Pass 2/2: 10% ");
}

TEST_F(Progress, OnlyAChangedNumberIsDrawn) {
    convert::start_progress(object.common(), record);
    show(50, 100, 0, 2);
    EXPECT_EQ(text_at(33, 13, 14), "Pass 1/2: 50% ");
    // The next pass starts at the number last shown: its line waits for a change.
    show(5, 10, 1, 2);
    EXPECT_EQ(text_at(33, 13, 14), "Pass 1/2: 50% ");
    show(6, 10, 1, 2);
    EXPECT_EQ(text_at(33, 13, 14), "Pass 2/2: 60% ");
}

TEST_F(Progress, PassOfUnknownSizeShowsNothing) {
    convert::start_progress(object.common(), record);
    show(0, 0, 0, 1);
    EXPECT_TRUE(rows_blank());
}

// Large counters: the percentage is that of the counts, not of an overflow.
TEST_F(Progress, HugeCountsGiveTheRightPercentage) {
    convert::start_progress(object.common(), record);
    show(2000000000L, 2100000000L, 0, 1);
    EXPECT_EQ(text_at(38, 13, 4), " 95%");
}

TEST_F(Progress, LibraryPassesOfAnOptimizedPicture) {
    convert::start_progress(object.common(), record);
    object.cinfo.optimize_coding = TRUE;
    object.start();
    object.write_rows(64);
    // During the data pass the library expects a second one for the tables.
    EXPECT_TRUE(shows_pass("Pass 1/2:")) << row_text(13);
    object.finish();
    EXPECT_TRUE(shows_pass("Pass 2/2:")) << row_text(13);
}

TEST_F(Progress, SingleLibraryPassShowsThePlainForm) {
    convert::start_progress(object.common(), record);
    object.start();
    object.write_rows(32);
    EXPECT_EQ(text_at(38, 13, 4), " 48%") << row_text(13);  // the hook sees row 31 of 64
    object.write_rows(32);
    object.finish();
    EXPECT_EQ(text_at(35, 12, 9), "Progress:");
}

TEST_F(Progress, NothingUnderVerbose) {
    object.err.trace_level = 1;
    convert::start_progress(object.common(), record);
    EXPECT_EQ(convert::progress_of(object.common()), nullptr);
    object.cinfo.optimize_coding = TRUE;
    object.start();
    object.write_rows(64);
    object.finish();
    EXPECT_TRUE(rows_blank());
}

}  // namespace

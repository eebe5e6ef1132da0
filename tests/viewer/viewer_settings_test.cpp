// The viewer's arguments: picture, delay and the options in their places.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "viewer/viewer_settings.h"

namespace lumarex {

// Every field, for a failed comparison.
void PrintTo(const ViewRequest& r, std::ostream* os) {
    *os << "{\"" << r.picture << "\", delay " << r.delay_seconds << ", fade " << r.fade << ", stay " << r.stay << "}";
}

}  // namespace lumarex

namespace {

// One argument list and the fields it must parse to. args must hold at least the picture, because
// the test reads args[0] for the expected request.
struct LineCase {
    std::vector<std::string_view> args;
    uint16_t delay;
    bool fade;
    bool stay;
};

class CommandLineTest : public testing::TestWithParam<LineCase> {};

// Compares whole requests, so an option that is set when it should not be fails just as a missing
// one does.
TEST_P(CommandLineTest, ReadsDelayAndOptions) {
    const LineCase& c = GetParam();
    const lumarex::ViewRequest request = lumarex::parse_command_line(c.args);
    EXPECT_EQ(request, (lumarex::ViewRequest{std::string(c.args[0]), c.delay, c.fade, c.stay}));
}

// The second argument is either an option or a delay. A third counts only as /fade after a delay
// above zero: "10", "/fade" fades, while "0", "/fade" and "-5", "/fade" do not, and "10", "/stay"
// does not stay. A delay is read up to the first character that is no digit, so "12x" gives 12 and
// " +7" gives 7. The largest delay kept is 65535. The case -65531 would become 5 if it were merely
// cut to 16 bits, and 0 is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(LineCase{{"A.GIF"}, 0, false, false}, LineCase{{"A.GIF", "/fade"}, 0, true, false},
                    LineCase{{"A.GIF", "/FaDe"}, 0, true, false}, LineCase{{"A.GIF", "10"}, 10, false, false},
                    LineCase{{"A.GIF", "10", "/fade"}, 10, true, false},
                    LineCase{{"LOGO.IMG", "5", "/FADE"}, 5, true, false},
                    LineCase{{"A.GIF", "0", "/fade"}, 0, false, false},
                    LineCase{{"A.GIF", "/fade", "/fade"}, 0, true, false},
                    LineCase{{"A.GIF", "10", "/stay"}, 10, false, false},
                    LineCase{{"A.GIF", "/stay"}, 0, false, true}, LineCase{{"A.GIF", "/STAY"}, 0, false, true},
                    LineCase{{"A.GIF", "abc"}, 0, false, false}, LineCase{{"A.GIF", "12x"}, 12, false, false},
                    LineCase{{"A.GIF", "5x"}, 5, false, false}, LineCase{{"A.GIF", " +7"}, 7, false, false},
                    LineCase{{"A.GIF", ""}, 0, false, false}, LineCase{{"A.GIF", "-"}, 0, false, false},
                    // Negative and out-of-range numbers wait no time at all instead of hours.
                    LineCase{{"A.GIF", "-5"}, 0, false, false}, LineCase{{"A.GIF", "-5", "/fade"}, 0, false, false},
                    LineCase{{"A.GIF", "-65531"}, 0, false, false}, LineCase{{"A.GIF", "65535"}, 65535, false, false},
                    LineCase{{"A.GIF", "65536"}, 0, false, false}, LineCase{{"A.GIF", "70000"}, 0, false, false},
                    LineCase{{"A.GIF", "99999999999999999999"}, 0, false, false}));

}  // namespace

#include "platform/host/terminal_replies.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Q = pc::TerminalQuery;
constexpr Q m = Q::mode;
constexpr Q a = Q::device_attributes;

TEST(TerminalReplies, TheFirstQueryWhoseAnswerMayStillCome) {
    struct Case {
        std::vector<Q> sent;
        pc::TerminalReplies seen;
        size_t first;  // sent.size(): none
        int attributes;
    } table[] = {
        {{}, {0, 0}, 0, 0},
        {{m, a}, {0, 0}, 0, 1},  // nothing came yet
        {{m, a}, {1, 0}, 1, 1},  // the mode came, the attributes not yet
        {{m, a}, {1, 1}, 2, 0},
        // A terminal that does not report the mode: its attributes settle it.
        {{m, a}, {0, 1}, 2, 0},
        // The graphics question before the terminal was taken, answered; the
        // mode and attributes asked then are still to come.
        {{a, m, a}, {0, 1}, 1, 1},
        {{a, m, a}, {1, 1}, 2, 1},
        {{a, m, a}, {1, 2}, 3, 0},
        // The graphics question unanswered at its time limit, after the mode.
        {{m, a, a}, {1, 1}, 2, 1},
        // Answers to another program's queries (a child's) settle nothing more than there is.
        {{m, a}, {3, 5}, 2, 0},
    };
    for (const auto& c : table) {
        EXPECT_EQ(pc::first_unanswered(c.sent, c.seen), c.first)
            << c.sent.size() << " " << c.seen.mode_reports << " " << c.seen.device_attributes;
        EXPECT_EQ(pc::attributes_to_come(c.sent, c.seen), c.attributes);
    }
}

}  // namespace

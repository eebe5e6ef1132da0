#pragma once
// Comments with the line ends of different writers, and the first rows the shown
// comment must leave on the screen.
#include <array>
#include <string>
#include <vector>

#include "tests/support/headless_pc.h"

namespace shell_test {

struct LineEndCase {
    const char* name;
    std::string comment;
    std::array<std::string, 3> rows;  // the start of rows 1-3, each followed by blanks
};

inline std::vector<LineEndCase> line_end_cases() {
    return {
        {"cr_lf", "one\r\ntwo\r\nthree", {"one", "two", "three"}},
        {"bare_lf", "one\ntwo\nthree", {"one", "two", "three"}},
        {"empty_line_between_bare_lfs", "one\n\nthree", {"one", "", "three"}},
        {"bare_cr_goes_back_on_the_same_row", "one\rTW\r\nthree", {"TWe", "three", ""}},
        {"cr_cr_lf_is_one_line_end", "one\r\r\ntwo", {"one", "two", ""}},
        {"lf_cr_starts_one_line", "one\n\rtwo", {"one", "two", ""}},
        {"mixed", "one\ntwo\r\nthree", {"one", "two", "three"}},
    };
}

// Rows 1-3 hold the case's texts, each followed only by blanks.
inline void expect_rows(const LineEndCase& c) {
    for (int row = 1; row <= 3; ++row) {
        const std::string& text = c.rows[static_cast<size_t>(row - 1)];
        const std::string expected = text + std::string(80 - text.size(), ' ');
        EXPECT_EQ(testing_support::row_text(row), expected) << c.name << ", row " << row;
    }
}

}  // namespace shell_test

#pragma once
// A box on the text screen read back from its top row, and whether the texts it
// holds keep a blank inside its frame on each side.
#include <optional>
#include <string>

namespace testing_support {

struct BoxColumns {
    int left, right;  // the frame columns, 1-based
};

// The box whose top frame runs along row y: around the run of solid top cells in
// yellow on black, or else between its corners (single-line or raised frame).
std::optional<BoxColumns> box_on_row(int y);

// Row y holds text whole inside the box, with at least one blank between it and
// each side of the frame, and both frame sides are still there.
void expect_held_with_blank(const BoxColumns& box, int y, const std::string& text);

}  // namespace testing_support

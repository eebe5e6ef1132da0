#pragma once
// The queries a program sends its terminal and the answers it has seen: an
// answer still on its way when the terminal is given back would reach the next
// reader (the user's shell) as typed text. Terminals answer in the order asked,
// so the answer to the device attributes (DA1), which every terminal gives,
// settles every query sent before it, answered or not.
#include <cstddef>
#include <vector>

namespace pc {

enum class TerminalQuery {
    mode,               // DECRQM: a report of one mode, which not every terminal gives
    device_attributes,  // DA1
};

// The answers seen so far, by kind.
struct TerminalReplies {
    int mode_reports = 0;
    int device_attributes = 0;
    bool operator==(const TerminalReplies&) const = default;
};

// The position in sent (the queries in the order sent) of the first query
// whose answer may still come, given the answers seen; sent.size() when none.
size_t first_unanswered(const std::vector<TerminalQuery>& sent, const TerminalReplies& seen);

// How many device attribute answers are still to come for sent, given seen.
int attributes_to_come(const std::vector<TerminalQuery>& sent, const TerminalReplies& seen);

}  // namespace pc

#include "platform/host/terminal_replies.h"

#include <algorithm>

namespace pc {

size_t first_unanswered(const std::vector<TerminalQuery>& sent, const TerminalReplies& seen) {
    // Past the last device attributes answered, everything before is settled.
    size_t from = 0;
    int modes_before = 0;
    for (int attributes = 0; from < sent.size() && attributes < seen.device_attributes; ++from) {
        if (sent[from] == TerminalQuery::device_attributes) ++attributes;
        else ++modes_before;
    }
    // The mode reports seen answer the mode queries after it in turn (one
    // counted before it may have come from those settled).
    int reports_left = std::max(0, seen.mode_reports - modes_before);
    for (size_t at = from; at < sent.size(); ++at) {
        if (sent[at] == TerminalQuery::device_attributes) return at;
        if (reports_left > 0) --reports_left;
        else return at;
    }
    return sent.size();
}

int attributes_to_come(const std::vector<TerminalQuery>& sent, const TerminalReplies& seen) {
    const auto asked = static_cast<int>(std::count(sent.begin(), sent.end(), TerminalQuery::device_attributes));
    return std::max(0, asked - seen.device_attributes);
}

}  // namespace pc

#pragma once
// Numbers and characters read from a switch argument or a list the way the
// C library's scanf reads "%ld" and "%c": a number may follow white space and
// carry a sign; a character is whatever comes next.
#include <optional>
#include <string_view>

namespace packor {

class ScannedText {
public:
    explicit ScannedText(std::string_view text) : text_(text) {}

    // Nothing when no digits follow. A number too large for a long reads as the
    // largest long of its sign, which every range check turns away.
    std::optional<long> number();
    // Nothing at the end of the text.
    std::optional<char> character();

private:
    std::string_view text_;
};

// What follows the next ',' of a list (nothing when there is none).
std::string_view after_next_comma(std::string_view list);

}  // namespace packor

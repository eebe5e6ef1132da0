/*
 * Turns the arguments after the program name into a ViewRequest. The second argument is tried both
 * as a number, through decimal_value, and as an option, through same_option; the third counts only
 * when the second gave a nonzero delay.
 */
#include "viewer/viewer_command_line.h"

#include <algorithm>
#include <cctype>

namespace lumarex {

namespace {

bool same_option(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

uint16_t decimal_value(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    uint32_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // value is at most 65535 before this step, so the result is at most 655359 and fits in 32
        // bits.
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
        // Taken in 16 bits, a larger number would wrap to a wait nobody asked for.
        if (value > 0xFFFF) return 0;
    }
    // Kept in 16 bits, a negative number would be a wait of many hours.
    if (negative) return 0;
    return static_cast<uint16_t>(value);
}

ViewRequest parse_command_line(std::span<const std::string_view> args) {
    ViewRequest request;
    if (args.empty()) return request;
    request.picture = std::string(args[0]);
    const std::string_view second = args.size() > 1 ? args[1] : std::string_view{};
    const std::string_view third = args.size() > 2 ? args[2] : std::string_view{};
    request.delay_seconds = decimal_value(second);
    request.fade = same_option(second, "/fade");
    // With "A.GIF 10 /fade" the delay is 10 and the third argument decides; with "A.GIF /fade" it
    // is 0 and the line above stands.
    if (request.delay_seconds != 0) request.fade = same_option(third, "/fade");
    request.stay = same_option(second, "/stay");
    return request;
}

}  // namespace lumarex

#pragma once
// What the viewer's command line asks for.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumarex {

struct ViewRequest {
    std::string picture;
    uint16_t delay_seconds = 0;
    bool fade = false;
    // The picture stays on the screen when the viewer ends.
    bool stay = false;
    bool operator==(const ViewRequest&) const = default;
};

// The decimal value of text as the C library's atoi reads it (leading blanks,
// a sign, digits; anything else ends it, nothing gives 0). What is not a
// number from 0 to 65535, a negative or a larger one, gives 0 as well.
uint16_t decimal_value(std::string_view text);

// args: the arguments after the program name; at least one.
ViewRequest parse_command_line(std::span<const std::string_view> args);

}  // namespace lumarex

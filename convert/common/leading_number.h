#pragma once
// A decimal number at the start of a switch argument, read as the C library's
// scanf reads "%ld": white space first, then a sign, then digits. Both
// converters read their numbers so; each decides what a number too large
// means for its switch.
#include <string_view>

namespace convert {

struct LeadingNumber {
    bool found = false;     // digits followed the white space and the sign
    bool negative = false;
    bool too_large = false;  // the digits' value is beyond the limit asked for
    long value = 0;          // when found and not too large, with its sign
    std::string_view rest;   // what follows the digits, when found
};

// `limit` (at most LONG_MAX) bounds the digits' value, whatever the sign.
LeadingNumber read_leading_number(std::string_view text, long limit);

}  // namespace convert

/*
 * Reads a number in one pass from the left: white space, one optional sign, then the digits.
 * Without a digit, as in "-" or "+x", everything gathered is dropped, the sign included.
 */
#include "convert/common/leading_number.h"

namespace convert {
namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

LeadingNumber read_leading_number(std::string_view text, long limit) {
    LeadingNumber number;
    size_t i = 0;
    while (i < text.size() && is_white(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    const size_t digits_start = i;
    long value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, so value never passes limit or overflows. With limit 65535 and
        // value 6553, the digit 5 gives 65530 / 10 = 6553 and fits; the digit 6 gives 6552 and is
        // too large. The loop still runs on, so that rest starts after the last digit.
        if (value > (limit - digit) / 10)
            number.too_large = true;
        else
            value = value * 10 + digit;
    }
    if (i == digits_start) return LeadingNumber{};
    number.found = true;
    number.rest = text.substr(i);
    if (!number.too_large) number.value = number.negative ? -value : value;
    return number;
}

}  // namespace convert

/*
 * Takes numbers and characters off the front of a text; a successful read shortens the stored
 * view, so calls must follow the order of the text.
 */
#include "convert/packor/scanned_text.h"

#include <climits>

#include "convert/common/command_line.h"

namespace packor {

std::optional<long> ScannedText::number() {
    const convert::LeadingNumber read = convert::read_leading_number(text_, LONG_MAX);
    if (!read.found) return std::nullopt;
    // Cut before the overflow test, so the next read starts after even an oversized number.
    text_ = read.rest;
    if (read.too_large) return read.negative ? LONG_MIN : LONG_MAX;
    return read.value;
}

std::optional<char> ScannedText::character() {
    if (text_.empty()) return std::nullopt;
    const char c = text_.front();
    text_.remove_prefix(1);
    return c;
}

std::string_view after_next_comma(std::string_view list) {
    const size_t comma = list.find(',');
    return comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
}

}  // namespace packor

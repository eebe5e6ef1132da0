/*
 * Turns a format text and a list of typed arguments into output without passing the text's own
 * directives to snprintf. format_text copies plain characters and, at each '%', has
 * parse_directive split the directive and kind_of classify it. When fits accepts the next
 * argument, apply narrows the value and prints it through a directive rebuilt by
 * sanitized_directive. A directive that cannot be used is copied as written, and its argument
 * stays in line for the next one. All state is local to a call.
 */
#include "uilib/message_format.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Widths and precisions of texts from data files are cut to this, so that no
// directive can ask for more than a screen line of padding or digits.
constexpr int kMaxField = 80;

// Other modifiers are not parsed: in "%zu" the 'z' is taken as the conversion, so "%z" is shown as
// it stands and the 'u' follows as plain text.
enum class Length { none, hh, h, l, ll, L };

enum class Kind { integer, unsigned_integer, character, floating, string, percent, unusable };

// text is a view into the caller's format, so a Directive must not outlive that format.
struct Directive {
    std::string_view text;  // the directive as written, from '%' to its conversion
    std::string flags;
    int width = -1;      // -1: none given
    int precision = -1;  // -1: none given
    bool star = false;   // '*' width or precision: the value would have to come from the arguments
    Length length = Length::none;
    char conversion = 0;  // 0: the format ended inside the directive
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Moves pos past the whole run of digits. Without any digit it returns 0, so "%.f" means precision
// 0, as in printf.
int parse_number(std::string_view format, size_t& pos) {
    int value = 0;
    while (pos < format.size() && is_digit(format[pos])) {
        // Capping at 80000 on each digit keeps the next step at 800009 or less, so a long run of
        // digits cannot overflow an int. The cut to kMaxField comes later, in sanitized_directive.
        value = std::min(value * 10 + (format[pos] - '0'), kMaxField * 1000);
        ++pos;
    }
    return value;
}

// start must be the index of a '%'. The returned text holds at least that character, which is what
// guarantees that the loop in format_text moves on.
Directive parse_directive(std::string_view format, size_t start) {
    Directive d;
    size_t pos = start + 1;
    // A leading zero is taken here as a flag: "%05d" gives the flag '0' and width 5.
    while (pos < format.size() && std::string_view("-+ #0").find(format[pos]) != std::string_view::npos)
        d.flags += format[pos++];
    if (pos < format.size() && format[pos] == '*') {
        d.star = true;
        ++pos;
    } else if (pos < format.size() && is_digit(format[pos])) {
        d.width = parse_number(format, pos);
    }
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        if (pos < format.size() && format[pos] == '*') {
            d.star = true;
            ++pos;
        } else {
            d.precision = parse_number(format, pos);
        }
    }
    if (pos < format.size()) {
        const char c = format[pos];
        const bool doubled = pos + 1 < format.size() && format[pos + 1] == c;
        if (c == 'h') {
            d.length = doubled ? Length::hh : Length::h;
            pos += doubled ? 2 : 1;
        } else if (c == 'l') {
            d.length = doubled ? Length::ll : Length::l;
            pos += doubled ? 2 : 1;
        } else if (c == 'L') {
            d.length = Length::L;
            ++pos;
        }
    }
    // If the format ends first, conversion stays 0 and text holds the rest of the format, which is
    // then shown unchanged.
    if (pos < format.size()) d.conversion = format[pos++];
    d.text = format.substr(start, pos - start);
    return d;
}

// Decides from the directive alone, before any argument is looked at. A '*' rules out even a
// percent sign, while "%5%" counts as a plain '%' and its width is ignored.
Kind kind_of(const Directive& d) {
    if (d.star) return Kind::unusable;
    switch (d.conversion) {
    case 'd':
    case 'i':
        return d.length == Length::L ? Kind::unusable : Kind::integer;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return d.length == Length::L ? Kind::unusable : Kind::unsigned_integer;
    case 'c':
        return d.length == Length::none ? Kind::character : Kind::unusable;
    case 's':
        return d.length == Length::none ? Kind::string : Kind::unusable;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        return (d.length == Length::none || d.length == Length::l || d.length == Length::L) ? Kind::floating
                                                                                             : Kind::unusable;
    case '%':
        return Kind::percent;
    default:  // %n, unknown conversions, a format ending inside a directive
        return Kind::unusable;
    }
}

// Must hold before apply is called, because std::get throws on the wrong alternative. The length
// modifier plays no part here: integers are all held as long and narrowed later.
bool fits(Kind kind, const FormatArg& arg) {
    switch (kind) {
    case Kind::integer:
    case Kind::unsigned_integer:
    case Kind::character:
        return std::holds_alternative<long>(arg.value);
    case Kind::floating:
        return std::holds_alternative<double>(arg.value);
    case Kind::string:
        return std::holds_alternative<std::string_view>(arg.value);
    default:
        return false;
    }
}

// The directive rebuilt with only the flags that are defined for its
// conversion, the clamped width and precision and the length modifier that
// matches the value actually handed to snprintf.
std::string sanitized_directive(const Directive& d, Kind kind) {
    std::string allowed = "-";
    if (kind == Kind::integer || kind == Kind::floating) allowed += "+ ";
    if (kind == Kind::integer || kind == Kind::unsigned_integer || kind == Kind::floating) allowed += "0";
    if ((kind == Kind::unsigned_integer && d.conversion != 'u') || kind == Kind::floating) allowed += "#";

    std::string printf_format = "%";
    // Walking the allowed flags instead of the written ones drops the undefined ones and emits a
    // repeated flag once.
    for (char flag : allowed)
        if (d.flags.find(flag) != std::string::npos) printf_format += flag;
    if (d.width >= 0) printf_format += std::to_string(std::min(d.width, kMaxField));
    // A precision has no defined meaning for %c, so it is left out.
    if (d.precision >= 0 && kind != Kind::character) {
        printf_format += '.';
        printf_format += std::to_string(std::min(d.precision, kMaxField));
    }
    if (kind == Kind::integer || kind == Kind::unsigned_integer) {
        // The value passed for both l and ll is a long, so "%lld" becomes "%ld". For h and hh
        // apply narrows the value itself and passes an int or unsigned, which needs no modifier.
        // An 'L' or 'l' on a floating conversion is dropped too, since the argument is a double.
        if (d.length == Length::l || d.length == Length::ll) printf_format += 'l';
    }
    printf_format += d.conversion;
    return printf_format;
}

// Value must be exactly the type printf_format converts; the format is built at run time, so the
// compiler cannot check the pair. A formatting error gives an empty string.
template <typename Value>
std::string print_one(const std::string& printf_format, Value value) {
    std::vector<char> buffer(128);
    int n = std::snprintf(buffer.data(), buffer.size(), printf_format.c_str(), value);
    if (n < 0) return {};
    // snprintf returns the full length without the terminator, so a result of 128 already needs a
    // second pass. "%f" of 1e300 takes 308 characters and a buffer of 309.
    if (static_cast<size_t>(n) >= buffer.size()) {
        buffer.resize(static_cast<size_t>(n) + 1);
        n = std::snprintf(buffer.data(), buffer.size(), printf_format.c_str(), value);
        if (n < 0) return {};
    }
    std::string out(buffer.data(), std::min(static_cast<size_t>(n), buffer.size() - 1));
    // A %c of 0 would put a terminator into the middle of a screen text.
    out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
}

// Relies on fits having accepted arg for this kind. Each cast gives snprintf the type that the
// rebuilt directive expects.
std::string apply(const Directive& d, Kind kind, const FormatArg& arg) {
    const std::string printf_format = sanitized_directive(d, kind);
    switch (kind) {
    case Kind::integer: {
        const long v = std::get<long>(arg.value);
        switch (d.length) {
        case Length::hh:
            // Narrowing wraps as the modifier asks: 300 under "%hhd" prints 44.
            return print_one(printf_format, static_cast<int>(static_cast<signed char>(v)));
        case Length::h:
            return print_one(printf_format, static_cast<int>(static_cast<short>(v)));
        case Length::l:
        case Length::ll:
            return print_one(printf_format, v);
        default:
            return print_one(printf_format, static_cast<int>(v));
        }
    }
    case Kind::unsigned_integer: {
        const long v = std::get<long>(arg.value);
        switch (d.length) {
        case Length::hh:
            // Going through unsigned char keeps only the low byte, so -1 under "%hhu" prints 255.
            return print_one(printf_format, static_cast<unsigned>(static_cast<unsigned char>(v)));
        case Length::h:
            return print_one(printf_format, static_cast<unsigned>(static_cast<unsigned short>(v)));
        case Length::l:
        case Length::ll:
            return print_one(printf_format, static_cast<unsigned long>(v));
        default:
            return print_one(printf_format, static_cast<unsigned>(v));
        }
    }
    case Kind::character:
        return print_one(printf_format, static_cast<int>(static_cast<unsigned char>(std::get<long>(arg.value))));
    case Kind::floating:
        return print_one(printf_format, std::get<double>(arg.value));
    case Kind::string: {
        // The view need not end in a terminator, so it is copied before c_str is taken.
        const std::string text(std::get<std::string_view>(arg.value));
        return print_one(printf_format, text.c_str());
    }
    default:
        return std::string(d.text);
    }
}

}  // namespace

// With the single argument 5, "%s %d" gives "%s 5": the text directive does not fit and leaves the
// 5 for "%d".
std::string format_text(std::string_view format, std::initializer_list<FormatArg> args, size_t max_out) {
    std::string out;
    const FormatArg* next = args.begin();
    size_t pos = 0;
    while (pos < format.size() && out.size() < max_out) {
        if (format[pos] != '%') {
            out += format[pos++];
            continue;
        }
        const Directive d = parse_directive(format, pos);
        pos += d.text.size();
        const Kind kind = kind_of(d);
        if (kind == Kind::percent) {
            // A literal percent sign consumes no argument.
            out += '%';
        } else if (kind != Kind::unusable && next != args.end() && fits(kind, *next)) {
            out += apply(d, kind, *next);
            ++next;
        } else {
            out += d.text;
        }
    }
    // The loop tests the length only between steps, so one directive can overshoot max_out; the
    // excess is cut here.
    if (out.size() > max_out) out.resize(max_out);
    return out;
}

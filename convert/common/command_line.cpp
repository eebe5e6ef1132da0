/*
 * Splits switches and numbers out of command line text and prints the shared usage lines. A scan
 * begins with start_switch_scan, which clears the shared output name; switch_at then yields a word
 * for switch_matches, the prefix test dct_method_named also rests on. Words and number rests are
 * views into the caller's text, not copies.
 */
#include "convert/common/command_line.h"

#include "convert/common/converter_program.h"
#include "convert/common/error_stream.h"

namespace convert {
namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool switch_matches(std::string_view word, std::string_view keyword, int least) {
    // The length test also keeps keyword[i] below within the keyword.
    if (word.empty() || word.size() > keyword.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        // Only ASCII letters fold: the keywords are plain lower-case ASCII, and a
        // byte of another code page must not turn into one of their letters.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return static_cast<long>(word.size()) >= least;
}

void start_switch_scan(jpeg_error_mgr& err) {
    output_name().reset();
    err.trace_level = 0;
}

bool switch_at(int argn, int argc, char** argv, std::string_view& word) {
    if (argn >= argc) return false;
    // A lone "-" counts as a switch with an empty word, which switch_matches refuses for every
    // keyword.
    const std::string_view arg = argv[argn];
    if (arg.empty() || arg.front() != '-') return false;
    word = arg.substr(1);
    return true;
}

// "f" begins both fast and float, so these need two letters; "i" is enough for int.
std::optional<J_DCT_METHOD> dct_method_named(std::string_view word) {
    if (switch_matches(word, "int", 1)) return JDCT_ISLOW;
    if (switch_matches(word, "fast", 2)) return JDCT_IFAST;
    if (switch_matches(word, "float", 2)) return JDCT_FLOAT;
    return std::nullopt;
}

LeadingNumber read_leading_number(std::string_view text, long limit) {
    LeadingNumber number;
    size_t i = 0;
    while (i < text.size() && is_white(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
    const size_t digits_start = i;
    long value = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, so value cannot overflow. With limit 255 and value 25, digit
        // 5 passes (250 / 10 = 25) and digit 6 does not (249 / 10 = 24). The loop runs on after
        // that, so that rest starts behind the whole number.
        if (value > (limit - digit) / 10)
            number.too_large = true;
        else
            value = value * 10 + digit;
    }
    // A fresh result drops the sign already noted: "-x" reports nothing found and not negative.
    if (i == digits_start) return LeadingNumber{};
    number.found = true;
    number.rest = text.substr(i);
    if (!number.too_large) number.value = number.negative ? -value : value;
    return number;
}

void print_usage_line() { print_error("usage: %s [switches] inputfile outputfile\n", program_name().c_str()); }

void print_dct_usage() {
    print_error_text(
        "  -dct int       Use integer DCT method (default)\n"
        "  -dct fast      Use fast integer DCT (less accurate)\n"
        "  -dct float     Use floating-point DCT method\n");
}

void print_memory_output_trace_usage() {
    print_error_text(
        "  -maxmemory N   Maximum memory to use (in kbytes)\n"
        "  -outfile name  Specify name for output file\n"
        "  -verbose  or  -debug   Emit debug output\n");
}

}  // namespace convert

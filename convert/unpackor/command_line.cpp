/*
 * Turns unpackor's switch words into settings of the decompression object and a small result
 * record, and prints the usage text when a word or its value does not parse. Small helpers turn an
 * argument's text into a checked value or into nothing; the scan stores a value straight into
 * cinfo and answers nothing by ending the program. Switches take effect from left to right, so a
 * later one can override what an earlier one set.
 */
#include "convert/unpackor/command_line.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>

#include "convert/common/conversion_files.h"
#include "convert/common/converter_program.h"
#include "convert/common/command_line.h"
#include "convert/common/error_stream.h"
#include "convert/unpackor/colour_map_file.h"
#include "platform/machine.h"

namespace unpackor {

namespace {

using convert::switch_matches;

// A number at the start of `text`, its end in `rest`. Values beyond `limit`
// either way are refused rather than left to overflow.
std::optional<long> leading_number(std::string_view text, long limit, std::string_view& rest) {
    const convert::LeadingNumber read = convert::read_leading_number(text, limit);
    if (!read.found || read.too_large) return std::nullopt;
    // The end is handed back only on success; after a refusal the caller's view keeps its old
    // value.
    rest = read.rest;
    return read.value;
}

// Text after the digits is ignored, so "16abc" reads as 16; no digits, or a value beyond an int,
// gives nothing.
std::optional<int> int_argument(std::string_view text) {
    std::string_view rest;
    const auto value = leading_number(text, INT_MAX, rest);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

// "M/N", both at least 1: the library has no meaning for a zero or negative
// fraction.
bool scale_argument(std::string_view text, int& num, int& denom) {
    std::string_view rest;
    const auto m = leading_number(text, INT_MAX, rest);
    if (!m || rest.empty() || rest.front() != '/') return false;
    // The text argument is a view of its own, made before the call, so the same variable can also
    // receive the new end. For "3/8" the first call leaves "/8", and this one reads 8 from "8".
    // The outputs are written only once both numbers have passed.
    const auto n = leading_number(rest.substr(1), INT_MAX, rest);
    if (!n || *m < 1 || *n < 1) return false;
    num = static_cast<int>(*m);
    denom = static_cast<int>(*n);
    return true;
}

// Thousands of bytes, or millions with an m after the number; saturated
// rather than overflowed.
std::optional<long> memory_argument(std::string_view text) {
    std::string_view rest;
    const auto value = leading_number(text, LONG_MAX, rest);
    if (!value) return std::nullopt;
    // Only the first character after the number counts: "512" gives 512000 and "4m" gives 4000000.
    const long unit = !rest.empty() && (rest.front() == 'm' || rest.front() == 'M') ? 1000000L : 1000L;
    // Dividing the limit avoids the overflow that multiplying first would cause. With a 32-bit
    // long, "3000m" exceeds 2147483647 / 1000000 = 2147 and becomes LONG_MAX. A number that does
    // not fit a long even before scaling is refused above instead.
    if (*value > LONG_MAX / unit) return LONG_MAX;
    if (*value < LONG_MIN / unit) return LONG_MIN;
    return *value * unit;
}

// The file is needed only during the call, since the colours end up in the image pool; the handle
// closes it on return. Quantization has to be switched on as well, because the library uses a
// colour map only when quantizing.
void read_map_file(j_decompress_ptr cinfo, const char* name) {
    const convert::FileHandle file = convert::open_input_file(name);
    read_colour_map_file(cinfo, file.get());
    cinfo->quantize_colors = TRUE;
}

}  // namespace

SwitchScan scan_switches(j_decompress_ptr cinfo, int argc, char** argv, bool for_real) {
    SwitchScan scan;
    // Has to come before the loop: -verbose adds to the trace level, so without this reset the
    // second scan would count on from the first.
    convert::start_switch_scan(*cinfo->err);

    int argn = 1;
    for (std::string_view word; convert::switch_at(argn, argc, argv, word); ++argn) {
        // Moves argn onto the switch's value, and the loop's own increment then steps past it. In
        // "-gif -colors 16 in.jpg" the value is word 3 and the scan ends with argn at 4. A value
        // is never tested for being a switch itself. When the switch is the last word, usage_exit
        // does not return, so argv is not read past its words.
        auto next_argument = [&]() -> std::string_view {
            if (++argn >= argc) usage_exit();
            return argv[argn];
        };

        if (switch_matches(word, "bmp", 1)) {
            scan.requested_format = format_bmp;
        } else if (switch_matches(word, "colors", 1) || switch_matches(word, "colours", 1) ||
                   switch_matches(word, "quantize", 1) || switch_matches(word, "quantise", 1)) {
            const auto colours = int_argument(next_argument());
            if (!colours) usage_exit();
            cinfo->desired_number_of_colors = *colours;
            cinfo->quantize_colors = TRUE;
        } else if (switch_matches(word, "dct", 2)) {
            const std::optional<J_DCT_METHOD> method = convert::dct_method_named(next_argument());
            if (!method) usage_exit();
            cinfo->dct_method = *method;
        } else if (switch_matches(word, "dither", 2)) {
            const std::string_view mode = next_argument();
            if (switch_matches(mode, "fs", 2))
                cinfo->dither_mode = JDITHER_FS;
            else if (switch_matches(mode, "none", 2))
                cinfo->dither_mode = JDITHER_NONE;
            else if (switch_matches(mode, "ordered", 2))
                cinfo->dither_mode = JDITHER_ORDERED;
            else
                usage_exit();
        } else if (switch_matches(word, "debug", 1) || switch_matches(word, "verbose", 1)) {
            convert::print_banner();
            // Each occurrence adds one; from level 1 on, print_comment_marker shows the file's
            // comments.
            ++cinfo->err->trace_level;
        } else if (switch_matches(word, "fast", 1)) {
            cinfo->two_pass_quantize = FALSE;
            cinfo->dither_mode = JDITHER_ORDERED;
            // Keeps a count already chosen: "-colors 64 -fast" stays at 64, and "-fast -colors 64"
            // also ends at 64. Quantization itself is not switched on here.
            if (!cinfo->quantize_colors) cinfo->desired_number_of_colors = 216;
            cinfo->dct_method = JDCT_IFAST;
            cinfo->do_fancy_upsampling = FALSE;
        } else if (switch_matches(word, "gif", 1)) {
            scan.requested_format = format_gif;
        } else if (switch_matches(word, "grayscale", 2) || switch_matches(word, "greyscale", 2)) {
            cinfo->out_color_space = JCS_GRAYSCALE;
        } else if (switch_matches(word, "map", 3)) {
            const std::string_view name = next_argument();
            // The name is fetched in both scans so that argn moves on equally. The view covers a
            // whole argv word, so its data ends in the zero that a C file name needs.
            if (for_real) read_map_file(cinfo, name.data());
        } else if (switch_matches(word, "maxmemory", 3)) {
            const auto bytes = memory_argument(next_argument());
            if (!bytes) usage_exit();
            cinfo->mem->max_memory_to_use = *bytes;
        } else if (switch_matches(word, "nosmooth", 3)) {
            cinfo->do_fancy_upsampling = FALSE;
        } else if (switch_matches(word, "onepass", 3)) {
            cinfo->two_pass_quantize = FALSE;
        } else if (switch_matches(word, "os2", 3)) {
            scan.requested_format = format_os2;
        } else if (switch_matches(word, "outfile", 4)) {
            convert::output_name() = std::string(next_argument());
        } else if (switch_matches(word, "pnm", 1) || switch_matches(word, "ppm", 1)) {
            scan.requested_format = format_ppm;
        } else if (switch_matches(word, "rle", 1)) {
            scan.requested_format = format_rle;
        } else if (switch_matches(word, "scale", 1)) {
            int num = 0, denom = 0;
            if (!scale_argument(next_argument(), num, denom)) usage_exit();
            // scale_argument lets through only 1 to INT_MAX, so the conversion to unsigned keeps
            // the value.
            cinfo->scale_num = static_cast<unsigned>(num);
            cinfo->scale_denom = static_cast<unsigned>(denom);
        } else if (switch_matches(word, "targa", 1)) {
            scan.requested_format = format_targa;
        } else {
            usage_exit();
        }
    }
    // Index of the word at which the loop stopped, with the values of switches already stepped
    // over.
    scan.first_file = argn;
    return scan;
}

void print_usage() {
    convert::print_usage_line();
    convert::print_error_text(
        "Switches (names may be abbreviated):\n"
        "  -colors N      Reduce image to no more than N colors\n"
        "  -fast          Fast, low-quality processing\n"
        "  -grayscale     Force grayscale output\n"
        "  -scale M/N     Scale output image by fraction M/N, eg, 1/8\n"
        "  -gif           Select GIF output format\n"
        "Switches for advanced users:\n");
    // The text goes out in pieces because the lines for some switches come from functions in the
    // convert namespace; the order of the calls is the order on the screen.
    convert::print_dct_usage();
    convert::print_error_text(
        "  -dither fs     Use F-S dithering (default)\n"
        "  -dither none   Don't use dithering in quantization\n"
        "  -dither ordered  Use ordered dither (medium speed, quality)\n"
        "  -map FILE      Map to colors used in named image file\n"
        "  -nosmooth      Don't use high-quality upsampling\n"
        "  -onepass       Use 1-pass quantization (fast, low quality)\n");
    convert::print_memory_output_trace_usage();
}

// Callers use an optional's value right after a check that ends here, so this must never return.
void usage_exit() {
    print_usage();
    pc::terminate(1);
}

}  // namespace unpackor

/*
 * Turns the switches at the front of the command line into compression settings. Some switches
 * write straight into the library object while the scan runs; the others are gathered in
 * PackorSettings and applied together at the end, in a fixed order, and only when for_real is set.
 * A bad switch or argument is not reported back to the caller: usage() prints the help text and
 * ends the program with status 1.
 */
#include "convert/packor/command_line.h"

#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>

#include "convert/common/converter_program.h"
#include "convert/common/command_line.h"
#include "convert/common/error_stream.h"
#include "convert/packor/switch_files.h"
#include "platform/machine.h"

namespace packor {
namespace {

// The word after a switch that takes one, whatever it is.
std::string_view argument_of(int& argn, int argc, char** argv) {
    // Moves the scan's own index onto the argument, so the loop's step then passes it. A word
    // starting with '-' is taken as well: "-outfile -debug" names a file "-debug".
    if (++argn >= argc) usage();
    return argv[argn];
}

// A decimal integer that fits an int ("%d"), else the usage text.
int int_argument(std::string_view word) {
    ScannedText text(word);
    const std::optional<long> value = text.number();
    // Checked as a long first, since the cast below would silently change a value outside int.
    if (!value || *value < INT_MIN || *value > INT_MAX) usage();
    return static_cast<int>(*value);
}

// The number counts thousands of bytes unless m or M follows: 500 gives 500000 and 256m gives
// 256000000. The range is tested by division before multiplying, because a signed overflow is
// undefined.
void set_max_memory(j_compress_ptr cinfo, std::string_view word) {
    ScannedText text(word);
    const std::optional<long> value = text.number();
    if (!value) usage();
    const std::optional<char> letter = text.character();
    const long unit = (letter == 'm' || letter == 'M') ? 1000L * 1000L : 1000L;
    // A limit beyond what a long holds cannot be meant.
    if (*value > LONG_MAX / unit || *value < LONG_MIN / unit) usage();
    cinfo->mem->max_memory_to_use = *value * unit;
}

void set_restart(j_compress_ptr cinfo, std::string_view word) {
    ScannedText text(word);
    const std::optional<long> value = text.number();
    if (!value || *value < 0 || *value > 65535) usage();
    const std::optional<char> letter = text.character();
    if (letter == 'b' || letter == 'B') {
        cinfo->restart_interval = static_cast<unsigned int>(*value);
        // Clears a row count left by an earlier -restart: the library computes the interval itself
        // from a nonzero restart_in_rows and would overwrite the one given in blocks.
        cinfo->restart_in_rows = 0;
    } else {
        cinfo->restart_in_rows = static_cast<int>(*value);
    }
}

void set_dct(j_compress_ptr cinfo, std::string_view word) {
    const std::optional<J_DCT_METHOD> method = convert::dct_method_named(word);
    if (!method) usage();
    cinfo->dct_method = *method;
}

// What the scan gathered goes to the library once the picture's defaults are set.
void apply_settings(j_compress_ptr cinfo, const PackorSettings& s) {
    // Has to come before the -qtables file: it fills the first two table slots with scaled
    // standard tables and would overwrite what the file put there.
    jpeg_set_quality(cinfo, s.quality, s.force_baseline ? TRUE : FALSE);
    if (s.qtables_file && !read_quant_table_file(cinfo, *s.qtables_file, s.quality_scale, s.force_baseline)) usage();
    if (s.qslots_list && !apply_qslots(cinfo, *s.qslots_list)) usage();
    if (s.sample_list && !apply_sample_factors(cinfo, *s.sample_list)) usage();
    // The script is built for the colour space and component count in force now, so a -grayscale
    // met during the scan already counts.
    if (s.progressive) jpeg_simple_progression(cinfo);
    // After -progressive, so that a script overrides it.
    if (s.scans_file && !read_scan_script_file(cinfo, *s.scans_file)) usage();
}

}  // namespace

// Returns the index of the first argument that is not a switch. The for_real scan belongs after
// jpeg_set_defaults, which would reset what switches such as -optimize, -smooth and -dct write
// directly into the object.
int scan_switches(j_compress_ptr cinfo, int argc, char** argv, bool for_real, PackorSettings& settings) {
    settings = PackorSettings{};
    convert::start_switch_scan(*cinfo->err);

    int argn = 1;
    for (std::string_view word; convert::switch_at(argn, argc, argv, word); ++argn) {
        // The minimum lengths settle which keyword a short form means: "-d" is debug because dct
        // needs two letters, "-o" is optimize because outfile needs four, and "-s" matches nothing
        // and ends in the usage text.
        auto is = [&](std::string_view keyword, int least) { return convert::switch_matches(word, keyword, least); };

        if (is("arithmetic", 1)) {
            convert::print_error("%s: sorry, arithmetic coding not supported\n", convert::program_name().c_str());
            pc::terminate(1);
        } else if (is("baseline", 1)) {
            settings.force_baseline = true;
        } else if (is("dct", 2)) {
            set_dct(cinfo, argument_of(argn, argc, argv));
        } else if (is("debug", 1) || is("verbose", 1)) {
            // The banner prints once per run, so repeating the switch only raises the trace level
            // further.
            convert::print_banner();
            ++cinfo->err->trace_level;
        } else if (is("grayscale", 2) || is("greyscale", 2)) {
            jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
        } else if (is("maxmemory", 3)) {
            set_max_memory(cinfo, argument_of(argn, argc, argv));
        } else if (is("optimize", 1) || is("optimise", 1)) {
            cinfo->optimize_coding = TRUE;
        } else if (is("outfile", 4)) {
            convert::output_name() = std::string(argument_of(argn, argc, argv));
        } else if (is("progressive", 1)) {
            settings.progressive = true;
        } else if (is("quality", 1)) {
            settings.quality = int_argument(argument_of(argn, argc, argv));
            // The percentage for scaling tables read from a file; quality 75 gives 50. It is used
            // only after the scan, so -quality may stand before or after -qtables.
            settings.quality_scale = jpeg_quality_scaling(settings.quality);
        } else if (is("qslots", 2)) {
            settings.qslots_list = std::string(argument_of(argn, argc, argv));
        } else if (is("qtables", 2)) {
            settings.qtables_file = std::string(argument_of(argn, argc, argv));
        } else if (is("restart", 1)) {
            set_restart(cinfo, argument_of(argn, argc, argv));
        } else if (is("sample", 2)) {
            settings.sample_list = std::string(argument_of(argn, argc, argv));
        } else if (is("scans", 2)) {
            settings.scans_file = std::string(argument_of(argn, argc, argv));
        } else if (is("smooth", 2)) {
            const int factor = int_argument(argument_of(argn, argc, argv));
            // 0 is accepted too and leaves smoothing off.
            if (factor < 0 || factor > 100) usage();
            cinfo->smoothing_factor = factor;
        } else if (is("targa", 1)) {
            settings.targa_requested = true;
        } else {
            usage();
        }
    }

    // Without for_real the files named by -qtables and -scans are not read, and the -qslots and
    // -sample lists are not yet checked.
    if (for_real) apply_settings(cinfo, settings);
    return argn;
}

// Must not return: callers use the value they have just rejected, such as an empty optional, right
// after the call.
void usage() {
    convert::print_usage_line();
    convert::print_error_text(
        "Switches (names may be abbreviated):\n"
        "  -quality N     Compression quality (0..100; 5-95 is useful range)\n"
        "  -grayscale     Create monochrome JPEG file\n"
        "  -optimize      Optimize Huffman table (smaller file, but slow compression)\n"
        "  -progressive   Create progressive JPEG file\n"
        "Switches for advanced users:\n");
    convert::print_dct_usage();
    convert::print_error_text(
        "  -restart N     Set restart interval in rows, or in blocks with B\n"
        "  -smooth N      Smooth dithered input (N=1..100 is strength)\n");
    convert::print_memory_output_trace_usage();
    convert::print_error_text(
        "Switches for wizards:\n"
        "  -baseline      Force baseline output\n"
        "  -qtables file  Use quantization tables given in file\n"
        "  -qslots N[,...]    Set component quantization tables\n"
        "  -sample HxV[,...]  Set component sampling factors\n"
        "  -scans file    Create multi-scan JPEG per script file\n");
    pc::terminate(1);
}

}  // namespace packor

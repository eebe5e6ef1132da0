/*
 * Prints the command-line help on the error stream and, for a faulty command line, ends the run.
 * The text is put together from pieces: switch lists of its own, with calls into the common
 * converter code before, between and after them.
 */
#include "convert/unpackor/usage_text.h"

#include <cstdio>

#include "convert/common/command_line.h"
#include "platform/machine.h"

namespace unpackor {

void print_usage() {
    convert::print_usage_line();
    std::fputs("Switches (names may be abbreviated):\n"
               "  -colors N      Reduce image to no more than N colors\n"
               "  -fast          Fast, low-quality processing\n"
               "  -grayscale     Force grayscale output\n"
               "  -scale M/N     Scale output image by fraction M/N, eg, 1/8\n"
               "  -gif           Select GIF output format\n"
               "Switches for advanced users:\n",
               stderr);
    convert::print_dct_usage();
    std::fputs("  -dither fs     Use F-S dithering (default)\n"
               "  -dither none   Don't use dithering in quantization\n"
               "  -dither ordered  Use ordered dither (medium speed, quality)\n"
               "  -map FILE      Map to colors used in named image file\n"
               "  -nosmooth      Don't use high-quality upsampling\n"
               "  -onepass       Use 1-pass quantization (fast, low quality)\n",
               stderr);
    convert::print_memory_output_trace_usage();
}

// Control does not come back from here: unpackor_main uses the file names straight after its check
// for them and relies on that.
void usage_exit() {
    print_usage();
    pc::terminate(1);
}

}  // namespace unpackor

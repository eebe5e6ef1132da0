/*
 * Prints the switch summary to the error stream and ends the program with status 1. Packor's own
 * lines alternate with text printed by the shared converter code, so the order of the calls is the
 * order on the screen.
 */
#include "convert/packor/packor_usage.h"

#include <cstdio>

#include "convert/common/command_line.h"
#include "platform/machine.h"

namespace packor {

void usage() {
    convert::print_usage_line();
    std::fputs("Switches (names may be abbreviated):\n"
               "  -quality N     Compression quality (0..100; 5-95 is useful range)\n"
               "  -grayscale     Create monochrome JPEG file\n"
               "  -optimize      Optimize Huffman table (smaller file, but slow compression)\n"
               "  -progressive   Create progressive JPEG file\n"
               "Switches for advanced users:\n",
               stderr);
    // Continues the group whose heading was just printed, so it has to stay between these two
    // blocks.
    convert::print_dct_usage();
    std::fputs("  -restart N     Set restart interval in rows, or in blocks with B\n"
               "  -smooth N      Smooth dithered input (N=1..100 is strength)\n",
               stderr);
    convert::print_memory_output_trace_usage();
    std::fputs("Switches for wizards:\n"
               "  -baseline      Force baseline output\n"
               "  -qtables file  Use quantization tables given in file\n"
               "  -qslots N[,...]    Set component quantization tables\n"
               "  -sample HxV[,...]  Set component sampling factors\n"
               "  -scans file    Create multi-scan JPEG per script file\n",
               stderr);
    std::fflush(stderr);
    // Control must not come back from here: packor_main uses the file names right after the check
    // that calls usage().
    pc::terminate(1);
}

}  // namespace packor

/*
 * Writes the shared pieces of the usage text to the error stream. None of them ends the program,
 * so a caller can put its own switch lines between them and terminate afterwards; each piece ends
 * in a newline.
 */
#include "convert/common/converter_usage.h"

#include <cstdio>

#include "convert/common/converter_program.h"

namespace convert {

void print_usage_line() { std::fprintf(stderr, "usage: %s [switches] inputfile outputfile\n", program_name().c_str()); }

void print_dct_usage() {
    std::fputs("  -dct int       Use integer DCT method (default)\n"
               "  -dct fast      Use fast integer DCT (less accurate)\n"
               "  -dct float     Use floating-point DCT method\n",
               stderr);
}

void print_memory_output_trace_usage() {
    std::fputs("  -maxmemory N   Maximum memory to use (in kbytes)\n"
               "  -outfile name  Specify name for output file\n"
               "  -verbose  or  -debug   Emit debug output\n",
               stderr);
}

}  // namespace convert

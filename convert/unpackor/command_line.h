#pragma once
// unpackor's command line: the switches and the usage text. The switch scan runs twice: once before the JPEG header is read, to
// find the file names and catch faults early, and once for real after it,
// because reading the header resets the decompression settings.
#include <cstdio>

#include <jpeglib.h>

namespace unpackor {

// Output formats a switch can ask for; only GIF has a writer.
enum OutputFormat : int {
    format_bmp = 0,
    format_gif = 1,
    format_os2 = 2,
    format_ppm = 3,
    format_rle = 4,
    format_targa = 5
};

struct SwitchScan {
    int first_file = 0;  // index of the first word that is not a switch
    int requested_format = format_ppm;
};

// Resets the requested format, the -outfile name and the trace level, then
// applies the switches from argv[1] on. Only -map differs between the scans:
// the first steps over its file name, the real one reads the colour map. A
// fault prints the usage text and ends the program with status 1.
SwitchScan scan_switches(j_decompress_ptr cinfo, int argc, char** argv, bool for_real);

// The usage text on the error stream, printed for every fault of the command
// line.
void print_usage();
// The usage text, then the program ends with status 1.
[[noreturn]] void usage_exit();

}  // namespace unpackor

#pragma once
// Packor's command line: the switches and the usage text. The switch scan runs twice: the first scan, before the picture is
// known, finds the file names and the settings; the second, for real, applies
// them over the colour-space defaults the picture brought.
#include <cstdio>
#include <optional>
#include <string>

#include <jpeglib.h>

namespace packor {

// What the switch scan gathers besides what it hands the library at once.
struct PackorSettings {
    int quality = 75;
    int quality_scale = 100;  // percent, the library's scaling of quality
    bool force_baseline = false;
    bool progressive = false;
    std::optional<std::string> qtables_file;
    std::optional<std::string> qslots_list;
    std::optional<std::string> sample_list;
    std::optional<std::string> scans_file;
    bool targa_requested = false;
};

// Returns the index of the first word that is not a switch (argc when all are).
// A fault in the switches prints the usage text and ends the program.
int scan_switches(j_compress_ptr cinfo, int argc, char** argv, bool for_real, PackorSettings& settings);

// The usage text on the error stream, after which the program ends.
[[noreturn]] void usage();

}  // namespace packor

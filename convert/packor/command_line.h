#pragma once
// Packor's program: converts one GIF file into one JPEG file. Ends through
// pc::terminate or returns the exit status: 0 done, 1 failed, 2 done with warnings.
#include <optional>
#include <string>
#include <cstdio>

#include <jpeglib.h>

namespace packor {

int packor_main(int argc, char** argv);

}  // namespace packor

// What packor's switch scan gathers besides what it hands the library at once.

namespace packor {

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

}  // namespace packor

// Packor's switch scan. The first scan, before the picture is known, finds the
// file names and the settings; the second, for real, applies them over the
// colour-space defaults the picture brought.

namespace packor {

// Returns the index of the first word that is not a switch (argc when all are).
// A fault in the switches prints the usage text and ends the program.
int scan_switches(j_compress_ptr cinfo, int argc, char** argv, bool for_real, PackorSettings& settings);

}  // namespace packor

// Packor's usage text on the error stream, after which the program ends.

namespace packor {

[[noreturn]] void usage();

}  // namespace packor

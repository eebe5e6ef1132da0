#pragma once
// Packor's switch scan. The first scan, before the picture is known, finds the
// file names and the settings; the second, for real, applies them over the
// colour-space defaults the picture brought.
#include <cstdio>

#include <jpeglib.h>

#include "convert/packor/packor_settings.h"

namespace packor {

// Returns the index of the first word that is not a switch (argc when all are).
// A fault in the switches prints the usage text and ends the program.
int scan_switches(j_compress_ptr cinfo, int argc, char** argv, bool for_real, PackorSettings& settings);

}  // namespace packor

#pragma once
// What packor's front-end tests share: small GIF files, a run of the program
// in-process, the written JPEG read back through the library, and its markers.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace front_end_test {

// A GIF of width x height pixels whose colours vary smoothly; interlaced files
// store their rows in the four passes' order.
std::string gif_file(int width, int height, bool interlaced = false);
// The same, with the code stream's end code right after the first `pixels`
// pixels: the reader completes the picture with warnings.
std::string gif_file_ending_early(int width, int height, int pixels);

// Runs packor_main with argv[0] "packor" and the arguments; the status it
// ended with, by return or by pc::terminate.
int run_packor(std::vector<std::string> arguments);

struct JpegHeader {
    bool ok = false;
    std::string error;
    JDIMENSION width = 0, height = 0;
    int components = 0;
    J_COLOR_SPACE colour_space = JCS_UNKNOWN;
    bool progressive = false;
    unsigned int restart_interval = 0;
    int h_samp[4] = {}, v_samp[4] = {}, quant_tbl_no[4] = {};
    // The tables the file defines, natural order; empty when not defined.
    std::vector<uint16_t> quant_tables[4];
};

// The file read back through the library up to its first scan.
JpegHeader read_jpeg_header(const std::filesystem::path& file);

struct Marker {
    uint8_t code = 0;              // the byte after 0xFF
    std::vector<uint8_t> payload;  // without the length bytes
};

// Every marker segment of the file in order (entropy-coded data skipped).
std::vector<Marker> jpeg_markers(const std::filesystem::path& file);

}  // namespace front_end_test

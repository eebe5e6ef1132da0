#pragma once
// The switches that take their values from a file or a list: quantization
// tables (-qtables), a scan script (-scans), the table of each component
// (-qslots) and the sampling factors of each (-sample). Each reader returns
// false after printing its complaint (the lists' plain format faults are
// silent); the front end then prints its usage text.
#include <cstdio>
#include <string>
#include <string_view>

#include <jpeglib.h>

namespace packor {

bool read_quant_table_file(j_compress_ptr cinfo, const std::string& file_name, int quality_scale, bool force_baseline);
bool read_scan_script_file(j_compress_ptr cinfo, const std::string& file_name);
bool apply_qslots(j_compress_ptr cinfo, std::string_view list);
bool apply_sample_factors(j_compress_ptr cinfo, std::string_view list);

}  // namespace packor

/*
 * Parses a scan script into a local array and gives the library a copy only when the whole file
 * has been read without a fault. An entry is a list of component indices, optionally a colon and
 * four progression numbers, then a semicolon or the end of the file. The terminator that comes
 * back with each number decides what is read next. Whether the scans make a valid script is left
 * to the library, which checks them when compression starts.
 */
#include <algorithm>
#include <array>
#include <cstdio>

#include "convert/common/converter_messages.h"
#include "convert/packor/switch_file_text.h"
#include "convert/packor/switch_files.h"
#include "platform/host/visible_text.h"

namespace packor {
namespace {

constexpr int most_scans = 100;

// The fault inside an entry that has no message of its own.
bool invalid_entry(const std::string& file_name) {
    std::fprintf(stderr, "Invalid scan entry format in file %s\n", pc::visible_text(file_name).c_str());
    // The constant result lets a caller report the fault and fail in one return statement.
    return false;
}

}  // namespace

bool read_scan_script_file(j_compress_ptr cinfo, const std::string& file_name) {
    SwitchFile file = open_switch_file(file_name.c_str());
    if (!file) {
        std::fprintf(stderr, "Can't open scan definition file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    std::array<jpeg_scan_info, most_scans> scans{};
    int scan_count = 0;
    TextNumber number;
    while ((number = read_script_number(file.get())).found) {
        // Tested only once another entry has begun, so a script of exactly 100 scans is accepted.
        if (scan_count >= most_scans) {
            std::fprintf(stderr, "Too many scans defined in file %s\n", pc::visible_text(file_name).c_str());
            return false;
        }
        jpeg_scan_info& scan = scans[static_cast<size_t>(scan_count)];
        scan.component_index[0] = static_cast<int>(number.value);
        int components = 1;
        // A space means that another index follows: "0 1 2;" stores three indices and leaves with
        // the semicolon as terminator.
        while (number.terminator == ' ') {
            // Tested before the store, which keeps the index inside component_index.
            if (components >= MAX_COMPS_IN_SCAN) {
                std::fprintf(stderr, "Too many components in one scan in file %s\n", pc::visible_text(file_name).c_str());
                return false;
            }
            number = read_script_number(file.get());
            if (!number.found) return invalid_entry(file_name);
            scan.component_index[components++] = static_cast<int>(number.value);
        }
        scan.comps_in_scan = components;
        if (number.terminator == ':') {
            // The order of the pointers is the order in the file: "0:1 5 0 2;" sets Ss 1, Se 5, Ah
            // 0 and Al 2 for component 0.
            int* const fields[4] = {&scan.Ss, &scan.Se, &scan.Ah, &scan.Al};
            for (int i = 0; i < 4; ++i) {
                number = read_script_number(file.get());
                // Ss, Se and Ah are followed by another number; Al ends the entry.
                if (!number.found || (i < 3 && number.terminator != ' ')) return invalid_entry(file_name);
                *fields[i] = static_cast<int>(number.value);
            }
        } else {
            // Without a colon the scan is sequential: all 64 coefficients, 0 to 63, at full
            // precision.
            scan.Ss = 0;
            scan.Se = DCTSIZE2 - 1;
            scan.Ah = 0;
            scan.Al = 0;
        }
        // Judges the last number read, be it Al or a component index. The end of the file may
        // stand in for the final semicolon.
        if (number.terminator != ';' && number.terminator != EOF) return invalid_entry(file_name);
        ++scan_count;
    }
    if (number.terminator != EOF) {
        std::fprintf(stderr, "Non-numeric data in file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    // A script without entries leaves the scan settings of cinfo as they were.
    if (scan_count > 0) {
        // The image pool outlives the compression that uses the script.
        const size_t bytes = static_cast<size_t>(scan_count) * sizeof(jpeg_scan_info);
        auto* copy = static_cast<jpeg_scan_info*>(
            (*cinfo->mem->alloc_small)(convert::common(cinfo), JPOOL_IMAGE, bytes));
        std::copy_n(scans.begin(), scan_count, copy);
        // The library keeps this pointer and reads the scans later, when the local array is gone.
        cinfo->scan_info = copy;
        cinfo->num_scans = scan_count;
    }
    return true;
}

}  // namespace packor

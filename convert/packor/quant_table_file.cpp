/*
 * Reads quantization tables as plain numbers and hands each to the library once it is complete,
 * numbered from 0 in file order. The outer loop takes a table's first number and the inner loop
 * the other 63, so the numbers may run out only between tables. Tables installed before a fault
 * stay installed.
 */
#include <array>
#include <cstdio>

#include "convert/packor/switch_file_text.h"
#include "convert/packor/switch_files.h"
#include "platform/host/visible_text.h"

namespace packor {

bool read_quant_table_file(j_compress_ptr cinfo, const std::string& file_name, int quality_scale, bool force_baseline) {
    SwitchFile file = open_switch_file(file_name.c_str());
    if (!file) {
        std::fprintf(stderr, "Can't open table file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    int table_count = 0;
    std::array<unsigned int, DCTSIZE2> table{};
    TextNumber number;
    while ((number = read_text_number(file.get())).found) {
        if (table_count >= NUM_QUANT_TBLS) {
            std::fprintf(stderr, "Too many tables in file %s\n", pc::visible_text(file_name).c_str());
            return false;
        }
        // Row by row in natural order, as the library takes them.
        table[0] = number.value & 0xFFFFu;
        // Starts at 1 because the loop condition has already read entry 0.
        for (size_t i = 1; i < table.size(); ++i) {
            number = read_text_number(file.get());
            if (!number.found) {
                std::fprintf(stderr, "Invalid table data in file %s\n", pc::visible_text(file_name).c_str());
                return false;
            }
            table[i] = number.value & 0xFFFFu;
        }
        // The scale is a percentage: at 50 an entry of 16 becomes 8. Forcing baseline caps entries
        // at 255.
        jpeg_add_quant_table(cinfo, table_count, table.data(), quality_scale, force_baseline ? TRUE : FALSE);
        ++table_count;
    }
    // The loop also stops at text that is not a number; only the terminator tells that from the
    // end of the file.
    if (number.terminator != EOF) {
        std::fprintf(stderr, "Non-numeric data in file %s\n", pc::visible_text(file_name).c_str());
        return false;
    }
    return true;
}

}  // namespace packor

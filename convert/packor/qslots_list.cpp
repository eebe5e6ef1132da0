/*
 * Gives every component slot a quantization table number from a comma-separated list, whatever
 * number of components the picture has.
 */
#include <cstdio>

#include "convert/packor/scanned_text.h"
#include "convert/packor/switch_files.h"

namespace packor {

bool apply_qslots(j_compress_ptr cinfo, std::string_view list) {
    long table = 0;
    // The list "0,1" gives component 0 table 0 and all later ones table 1; an empty list gives
    // table 0 throughout. On failure, slots already set keep their new numbers.
    for (int ci = 0; ci < MAX_COMPONENTS; ++ci) {
        if (!list.empty()) {
            ScannedText text(list);
            const std::optional<long> number = text.number();
            if (!number) return false;
            const std::optional<char> after = text.character();
            if (after && *after != ',') return false;
            if (*number < 0 || *number >= NUM_QUANT_TBLS) {
                std::fprintf(stderr, "JPEG quantization tables are numbered 0..%d\n", NUM_QUANT_TBLS - 1);
                return false;
            }
            table = *number;
            list = after_next_comma(list);
        }
        // Once the list is used up, the last table given goes on.
        cinfo->comp_info[ci].quant_tbl_no = static_cast<int>(table);
    }
    return true;
}

}  // namespace packor

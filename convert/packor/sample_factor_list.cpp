/*
 * Sets the components' sampling factors from a list of HxV entries: "2x1" gives component 0 the
 * factors 2 across and 1 down, and all others 1x1. An entry is stored only after it passes every
 * check, but entries before a faulty one stay applied.
 */
#include <cstdio>

#include "convert/packor/scanned_text.h"
#include "convert/packor/switch_files.h"

namespace packor {
namespace {

bool valid_factor(long f) { return f >= 1 && f <= MAX_SAMP_FACTOR; }

}  // namespace

bool apply_sample_factors(j_compress_ptr cinfo, std::string_view list) {
    for (int ci = 0; ci < MAX_COMPONENTS; ++ci) {
        jpeg_component_info& component = cinfo->comp_info[ci];
        if (list.empty()) {
            // Components the list does not reach are not subsampled.
            component.h_samp_factor = 1;
            component.v_samp_factor = 1;
            continue;
        }
        ScannedText text(list);
        // Each part is read only if the one before was found, so the single test of v also vouches
        // for h and the separator.
        const std::optional<long> h = text.number();
        const std::optional<char> separator = h ? text.character() : std::nullopt;
        const std::optional<long> v = separator ? text.number() : std::nullopt;
        if (!v) return false;
        if (*separator != 'x' && *separator != 'X') return false;
        const std::optional<char> after = text.character();
        if (after && *after != ',') return false;
        // Checked as long, before the narrowing to int, so that an oversized number cannot wrap
        // into the range.
        if (!valid_factor(*h) || !valid_factor(*v)) {
            std::fprintf(stderr, "JPEG sampling factors must be 1..4\n");
            return false;
        }
        component.h_samp_factor = static_cast<int>(*h);
        component.v_samp_factor = static_cast<int>(*v);
        list = after_next_comma(list);
    }
    return true;
}

}  // namespace packor

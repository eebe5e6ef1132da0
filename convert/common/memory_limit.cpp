/*
 * Estimates the bytes that whole-picture buffers would take and ends the conversion with a message
 * when they exceed the limit. The limit is kept in the library object's max_memory_to_use, where
 * the default or -maxmemory puts it and where both the comparison and the message text read it.
 * Sizes are computed in 64 bits, because a picture's declared dimensions can multiply past 32.
 */
#include "convert/common/memory_limit.h"

#include "convert/common/converter_messages.h"

namespace convert {
namespace {

constexpr std::uint64_t thousand = 1000;
constexpr std::uint64_t million = 1000 * 1000;

std::uint64_t round_up(std::uint64_t value, std::uint64_t step) { return (value + step - 1) / step * step; }

// In the units of -maxmemory: millions of bytes for the sizes a user meets,
// thousands below ten million, so that a small limit does not read as 0 MB.
std::string amount(std::uint64_t bytes, bool round_upwards) {
    const bool in_millions = bytes >= 10 * million;
    const std::uint64_t unit = in_millions ? million : thousand;
    // A need rounds up and a limit down, so the two never read alike: 256000001 bytes against
    // 256000000 gives "257 MB" over "256 MB".
    const std::uint64_t count = round_upwards ? (bytes + unit - 1) / unit : bytes / unit;
    return std::to_string(count) + (in_millions ? " MB" : " kB");
}

}  // namespace

void limit_memory_by_default(j_common_ptr cinfo) {
    // Only a limit of 0 is replaced, so a call after the switch scan would turn an explicit
    // -maxmemory 0 back into the default.
    if (cinfo->mem->max_memory_to_use != 0) return;
    cinfo->mem->max_memory_to_use = default_memory_limit;
}

std::uint64_t whole_sample_buffer(std::uint64_t bytes_per_row, std::uint64_t rows) {
    return bytes_per_row * sizeof(JSAMPLE) * rows;
}

std::uint64_t whole_block_buffer(std::uint64_t blocks_per_row, std::uint64_t rows) {
    return blocks_per_row * sizeof(JBLOCK) * rows;
}

std::uint64_t whole_coefficient_buffers(JDIMENSION width, JDIMENSION height, const jpeg_component_info* components,
                                        int component_count, int max_h_samp, int max_v_samp) {
    std::uint64_t total = 0;
    for (int c = 0; c < component_count; ++c) {
        const std::uint64_t h = static_cast<std::uint64_t>(components[c].h_samp_factor);
        const std::uint64_t v = static_cast<std::uint64_t>(components[c].v_samp_factor);
        // Width 100 with factors 1 and 2 of a maximum of 2: 100 rounds to 112 and gives 7 blocks,
        // 200 rounds to 208 and gives 13, which the last step pads to 14, a multiple of h.
        const std::uint64_t blocks_across = round_up(width * h, static_cast<std::uint64_t>(max_h_samp) * DCTSIZE) /
                                            (static_cast<std::uint64_t>(max_h_samp) * DCTSIZE);
        const std::uint64_t blocks_down = round_up(height * v, static_cast<std::uint64_t>(max_v_samp) * DCTSIZE) /
                                          (static_cast<std::uint64_t>(max_v_samp) * DCTSIZE);
        total += whole_block_buffer(round_up(blocks_across, h), round_up(blocks_down, v));
    }
    return total;
}

std::string memory_limit_text(j_common_ptr cinfo, std::uint64_t needed_bytes) {
    const std::uint64_t limit = static_cast<std::uint64_t>(cinfo->mem->max_memory_to_use);
    // Short enough for the message window's one line.
    if (needed_bytes == 0) return "Picture needs more than the " + amount(limit, false) + " memory limit; see -maxmemory";
    return "Picture needs about " + amount(needed_bytes, true) + ", over the " + amount(limit, false) +
           " memory limit; see -maxmemory";
}

void refuse_beyond_memory_limit(j_common_ptr cinfo, std::uint64_t needed_bytes) {
    const long limit = cinfo->mem->max_memory_to_use;
    // A need equal to the limit still passes.
    if (limit <= 0 || needed_bytes <= static_cast<std::uint64_t>(limit)) return;
    end_with_message(cinfo, memory_limit_text(cinfo, needed_bytes));
}

}  // namespace convert

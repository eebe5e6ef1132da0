/*
 * Ties the format's LZW decoder to the JPEG library: its tables live in the image pool and its
 * faults become library warnings. begin_input takes the tables, then starts the decoder; only
 * after that are values drawn from reader.input, singly or by the row.
 */
#include "convert/packor/gif_lzw.h"

#include <cstdint>

#include "convert/common/converter_messages.h"

namespace packor {

namespace {

namespace gif = formats::gif;

class WarnAndMend final : public gif::LzwFaultPolicy {
public:
    explicit WarnAndMend(j_compress_ptr cinfo) : cinfo_(cinfo) {}

    bool go_on(gif::LzwFault fault) override {
        convert::raise_warning(convert::common(cinfo_), message_of(fault));
        return true;
    }

private:
    static int message_of(gif::LzwFault fault) {
        switch (fault) {
        case gif::LzwFault::data_ended:
            return convert::msg_gif_out_of_bits;
        case gif::LzwFault::end_code_early:
            return convert::msg_gif_premature_end;
        // Both faults leave the switch for the shared "corrupt" message below, which also covers a
        // value outside the enumeration.
        case gif::LzwFault::first_code_not_literal:
        case gif::LzwFault::code_beyond_table:
            break;
        }
        return convert::msg_gif_corrupt;
    }

    j_compress_ptr cinfo_;
};

}  // namespace

void lzw_allocate_tables(GifReader& reader) {
    // The pool raises a library error instead of returning null, so no result is checked; the
    // tables are released with the pool, never singly.
    jpeg_memory_mgr& mem = *reader.cinfo->mem;
    const j_common_ptr common = convert::common(reader.cinfo);
    const auto entries = static_cast<size_t>(gif::lzw_table_entries);
    gif::LzwTables tables;
    tables.prefix = static_cast<uint16_t*>(mem.alloc_large(common, JPOOL_IMAGE, entries * sizeof(uint16_t)));
    tables.suffix = static_cast<JOCTET*>(mem.alloc_large(common, JPOOL_IMAGE, entries));
    tables.length = static_cast<uint16_t*>(mem.alloc_large(common, JPOOL_IMAGE, entries * sizeof(uint16_t)));
    tables.stack = static_cast<JOCTET*>(mem.alloc_large(common, JPOOL_IMAGE, entries));
    tables.short_strings = static_cast<uint64_t*>(mem.alloc_large(common, JPOOL_IMAGE, entries * sizeof(uint64_t)));
    reader.use_tables(tables);
}

int lzw_next_byte(GifReader& reader) {
    WarnAndMend policy(reader.cinfo);
    return reader.next_value(reader.input, policy);
}

void lzw_decode_row(GifReader& reader, JSAMPLE* destination, JDIMENSION count) {
    // The policy holds just the borrowed cinfo pointer, so a new one per row loses no state; the
    // decoding position stays in the reader.
    WarnAndMend policy(reader.cinfo);
    reader.decode(destination, count, reader.input, policy);
}

}  // namespace packor

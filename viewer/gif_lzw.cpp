/*
 * Decodes an image's pixels straight into the row writer's current row, asking for no more than
 * that row still needs, so a commit either completes the row or is the last one.
 */
#include "viewer/gif_lzw.h"

#include "formats/gif/block_walker.h"

namespace lumarex {

namespace {

// What the screen cannot use is not drawn: every fault ends the image.
class StopAtFault final : public formats::gif::LzwFaultPolicy {
public:
    bool go_on(formats::gif::LzwFault) override { return false; }
};

}  // namespace

void GifLzwDecoder::decode_image_data(GifInputBuffer& input, GifRowWriter& rows) {
    const uint32_t minimum = input.read_byte();
    if (minimum > largest_minimum_code_size) {
        formats::gif::skip_sub_blocks(input);
        return;
    }
    StopAtFault policy;
    decoder_.start(static_cast<int>(minimum));
    while (!rows.complete()) {
        const size_t room = rows.room();
        const size_t got = decoder_.decode(rows.write_position(), room, input, policy);
        rows.commit(got);
        if (got < room) break;
    }
    // Whatever ended the loop, the input must stand behind the image's data before the caller
    // reads on.
    decoder_.skip_rest(input);
}

}  // namespace lumarex

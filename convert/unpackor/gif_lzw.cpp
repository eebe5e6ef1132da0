/*
 * Packs palette indices into the LZW code stream of a GIF image. Call lzw_allocate first, then
 * lzw_start, lzw_compress as often as there are pixels to add, and lzw_finish. Codes gather in a
 * bit buffer, whole bytes move on into a sub-block, and full sub-blocks go to the output. The
 * coder record carries the state between calls, so a string may run on from one lzw_compress call
 * into the next.
 */
#include "convert/unpackor/gif_lzw.h"

#include <jerror.h>

#include <algorithm>

#include "convert/common/converter_messages.h"
#include "convert/common/library_object.h"

namespace unpackor {

namespace {

void write_packet(GifLzwCoder& coder) {
    // A sub-block of length zero ends the image data in a GIF, so an empty one must not be written
    // here.
    if (coder.packet_count <= 0) return;
    coder.packet[0] = static_cast<std::uint8_t>(coder.packet_count);
    const size_t length = static_cast<size_t>(coder.packet_count) + 1;
    // The output may be a pipe that nobody empties: the write may block.
    const bool written = [&] {
        const convert::InterruptibleWait wait;
        return std::fwrite(coder.packet, 1, length, coder.output) == length;
    }();
    if (!written) convert::raise_error(coder.cinfo, JERR_FILE_WRITE);
    coder.packet_count = 0;
}

void append_byte(GifLzwCoder& coder, std::uint8_t byte) {
    // Counting up first leaves packet[0] free for the length. Flushing at 255, the most that byte
    // can state, also keeps the index inside the array.
    coder.packet[++coder.packet_count] = byte;
    if (coder.packet_count >= 255) write_packet(coder);
}

void emit_code(GifLzwCoder& coder, int code) {
    // New codes go above the bits still waiting. At most 7 bits remain from before and a code has
    // at most 12, so 19 bits are the most held.
    coder.bit_buffer |= static_cast<std::uint32_t>(code) << coder.bit_count;
    coder.bit_count += coder.code_size;
    while (coder.bit_count >= 8) {
        append_byte(coder, static_cast<std::uint8_t>(coder.bit_buffer & 0xFF));
        coder.bit_buffer >>= 8;
        coder.bit_count -= 8;
    }
    // The decoder widens its codes right after the one that used the last value
    // of the old width; so do we.
    if (coder.next_code > coder.max_code) {
        ++coder.code_size;
        coder.max_code = coder.code_size == 12 ? lzw_code_limit : (1 << coder.code_size) - 1;
    }
}

// The keys may stay stale, because a key is compared only where the code is not 0. Assigned codes
// start above end_code, so 0 is free to mean empty.
void clear_hash(GifLzwCoder& coder) { std::fill_n(coder.hash_codes, lzw_hash_slots, std::uint16_t{0}); }

}  // namespace

void lzw_allocate(GifLzwCoder& coder, j_common_ptr cinfo) {
    coder.cinfo = cinfo;
    coder.hash_codes = static_cast<std::uint16_t*>(
        (*cinfo->mem->alloc_small)(cinfo, JPOOL_IMAGE, lzw_hash_slots * sizeof(std::uint16_t)));
    coder.hash_keys = static_cast<std::uint32_t*>(
        (*cinfo->mem->alloc_large)(cinfo, JPOOL_IMAGE, lzw_hash_slots * sizeof(std::uint32_t)));
}

// Width 9 gives clear code 256, end code 257 and first free code 258. Indices must stay below the
// clear code. The tables must already be allocated, and the fields must be set before the clear
// code is sent.
void lzw_start(GifLzwCoder& coder, FILE* output, int width) {
    coder.output = output;
    coder.code_size = coder.initial_code_size = width;
    coder.max_code = (1 << width) - 1;
    coder.clear_code = 1 << (width - 1);
    coder.end_code = coder.clear_code + 1;
    coder.next_code = coder.clear_code + 2;
    coder.no_waiting_code = true;
    coder.waiting_code = 0;
    coder.packet_count = 0;
    coder.bit_buffer = 0;
    coder.bit_count = 0;
    clear_hash(coder);
    emit_code(coder, coder.clear_code);
}

// The per-pixel loop keeps the coder's state in locals: stores into the hash
// tables could otherwise alias the record's fields and send them through
// memory on every pixel. `emit` is emit_code on those locals.
void lzw_compress(GifLzwCoder& coder, const JSAMPLE* indices, JDIMENSION count) {
    // Without this, the first call could read an index that is not there.
    if (count == 0) return;
    JDIMENSION i = 0;
    if (coder.no_waiting_code) {
        coder.waiting_code = indices[i++];
        coder.no_waiting_code = false;
    }
    std::uint16_t* const codes = coder.hash_codes;
    std::uint32_t* const keys = coder.hash_keys;
    int waiting = coder.waiting_code;
    int next = coder.next_code;
    int code_size = coder.code_size;
    int max_code = coder.max_code;
    std::uint32_t bit_buffer = coder.bit_buffer;
    int bit_count = coder.bit_count;
    int packet_count = coder.packet_count;
    const int clear_code = coder.clear_code;
    auto emit = [&](int code) {
        bit_buffer |= static_cast<std::uint32_t>(code) << bit_count;
        bit_count += code_size;
        while (bit_count >= 8) {
            coder.packet[++packet_count] = static_cast<std::uint8_t>(bit_buffer & 0xFF);
            if (packet_count >= 255) {
                // write_packet works on the record, so the count is stored there first; it resets
                // only the record, hence the local reset too.
                coder.packet_count = packet_count;
                write_packet(coder);
                packet_count = 0;
            }
            bit_buffer >>= 8;
            bit_count -= 8;
        }
        if (next > max_code) {
            ++code_size;
            max_code = code_size == 12 ? lzw_code_limit : (1 << code_size) - 1;
        }
    };
    for (; i < count; ++i) {
        const int v = indices[i];
        // At most 255 * 16 + 4095 = 8175, so one subtraction brings it into range.
        int slot = (v << 4) + waiting;
        if (slot >= lzw_hash_slots) slot -= lzw_hash_slots;
        const std::uint32_t key = (static_cast<std::uint32_t>(waiting) << 8) | static_cast<std::uint32_t>(v);
        int found = codes[slot];
        if (found != 0) {
            if (keys[slot] == key) {
                waiting = found;
                continue;
            }
            // A step of 5003 would never leave slot 0, hence the 1. As 5003 is prime, the other
            // steps reach every slot, and with fewer than 4096 strings stored an empty one always
            // turns up. From slot 332 the step is 4671 and the next slot 664.
            const int step = slot == 0 ? 1 : lzw_hash_slots - slot;
            for (;;) {
                slot -= step;
                if (slot < 0) slot += lzw_hash_slots;
                found = codes[slot];
                if (found == 0 || keys[slot] == key) break;
            }
            if (found != 0) {
                waiting = found;
                continue;
            }
        }
        // A new string: send the longest known one, remember the new one.
        emit(waiting);
        if (next < lzw_code_limit) {
            codes[slot] = static_cast<std::uint16_t>(next++);
            keys[slot] = key;
        } else {
            clear_hash(coder);
            next = clear_code + 2;
            emit(clear_code);  // still at the full width
            // The width drops only after the clear code has gone out, since the decoder reads that
            // code at the old width.
            code_size = coder.initial_code_size;
            max_code = (1 << code_size) - 1;
        }
        // The index that did not fit starts the next string.
        waiting = v;
    }
    coder.waiting_code = waiting;
    coder.next_code = next;
    coder.code_size = code_size;
    coder.max_code = max_code;
    coder.bit_buffer = bit_buffer;
    coder.bit_count = bit_count;
    coder.packet_count = packet_count;
}

// A single index 1 at width 3 sends 4, 1 and 5 as 9 bits: byte 0x4C, then 0x01 holding the last
// bit, padded with zeros. With no pixels there is no waiting code to send. The zero-length block
// after the data is left to the caller.
void lzw_finish(GifLzwCoder& coder) {
    if (!coder.no_waiting_code) emit_code(coder, coder.waiting_code);
    emit_code(coder, coder.end_code);
    if (coder.bit_count > 0) append_byte(coder, static_cast<std::uint8_t>(coder.bit_buffer & 0xFF));
    write_packet(coder);
}

}  // namespace unpackor

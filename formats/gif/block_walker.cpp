/*
 * Walks a GIF's blocks on one shared reader, which every function here moves forward. next_block
 * consumes just the introducer, and an extension's label. The caller must then consume what
 * follows, for extensions with skip_extension, before asking again, or those bytes are taken for
 * introducers.
 */
#include "formats/gif/block_walker.h"

#include <array>

namespace formats::gif {

size_t read_sub_block(ByteReader& in, std::span<uint8_t, largest_sub_block> out) {
    const int size = in.get_byte();
    if (size <= 0) return 0;
    return in.read(out.first(static_cast<size_t>(size)));
}

bool skip_sub_blocks(ByteReader& in) {
    for (;;) {
        const int size = in.get_byte();
        if (size < 0) return false;
        if (size == sub_block_terminator) return true;
        if (in.skip(static_cast<uint64_t>(size)) < static_cast<uint64_t>(size)) return false;
    }
}

SubBlocksEnd read_sub_blocks(ByteReader& in, SubBlockPolicy& policy) {
    std::array<uint8_t, largest_sub_block> block{};
    for (;;) {
        const int size = in.get_byte();
        if (size < 0) return SubBlocksEnd::data_ended;
        if (size == sub_block_terminator) return SubBlocksEnd::terminator;
        const size_t got = in.read(std::span(block).first(static_cast<size_t>(size)));
        // The bytes lie in a buffer the next sub-block overwrites, so a policy must copy what it
        // keeps. A cut-off sub-block is handed over before data_ended is returned, and a refusal
        // of it gives stopped instead.
        if (!policy.sub_block(std::span(block).first(got))) return SubBlocksEnd::stopped;
        if (got < static_cast<size_t>(size)) return SubBlocksEnd::data_ended;
    }
}

Block BlockWalker::next_block() {
    for (;;) {
        const int byte = in_.get_byte();
        if (byte < 0) return {Block::Kind::end};
        const auto b = static_cast<uint8_t>(byte);
        const auto kind = block_kind_of(b);
        if (!kind) {
            if (policy_.stray_byte(b)) continue;
            return {Block::Kind::refused, b};
        }
        switch (*kind) {
        case BlockKind::extension: {
            const int label = in_.get_byte();
            if (label < 0) return {Block::Kind::end};
            label_ = static_cast<uint8_t>(label);
            return {Block::Kind::extension, label_};
        }
        case BlockKind::image:
            return {Block::Kind::image};
        case BlockKind::trailer:
            return {Block::Kind::trailer};
        }
    }
}

bool BlockWalker::skip_extension() {
    if (policy_.extension_skip == ExtensionSkip::by_sub_blocks) return skip_sub_blocks(in_);
    // The label is the first byte looked at: a label of 0 is the zero.
    if (label_ == 0) return true;
    // With 03 41 00 42 00 after the label, this ends at the first 00 and next_block gets 42 as a
    // stray byte; skipping by sizes would consume all five.
    for (;;) {
        const int b = in_.get_byte();
        if (b < 0) return false;
        if (b == 0) return true;
    }
}

}  // namespace formats::gif

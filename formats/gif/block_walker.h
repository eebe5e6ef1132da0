#pragma once
// The one walk over a GIF's blocks: from block to block by the introducers of
// gif_blocks.h, extensions passed over, data sub-blocks read. Every reader of
// GIF files walks with it; what each makes of a damaged file (a stray byte
// between blocks, an extension that does not end where its sizes say) is the
// walk policy it passes in.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/byte_reader.h"
#include "formats/gif/gif_blocks.h"

namespace formats::gif {

// A data sub-block: its size byte, then that many bytes into out (room for 255).
// Returns the bytes read: 0 at the terminator or at the end of the data, fewer
// than the size byte said when the data ends inside the sub-block.
size_t read_sub_block(ByteReader& in, std::span<uint8_t, largest_sub_block> out);

// Passes over sub-blocks up to and including the terminator; false when the
// data ends first.
bool skip_sub_blocks(ByteReader& in);

// What a reader of a block's sub-blocks makes of each one in turn.
class SubBlockPolicy {
public:
    // The bytes of one sub-block: fewer than its size byte said when the data
    // ends inside it. False to end the reading there.
    virtual bool sub_block(std::span<const uint8_t> bytes) = 0;

protected:
    ~SubBlockPolicy() = default;
};

enum class SubBlocksEnd : uint8_t {
    terminator,  // read, as a block is meant to end
    data_ended,  // before the terminator, or inside a sub-block
    stopped,     // the policy said so
};

// Reads sub-blocks up to and including the terminator, each handed to policy.
SubBlocksEnd read_sub_blocks(ByteReader& in, SubBlockPolicy& policy);

// How an extension's data is passed over.
enum class ExtensionSkip {
    by_sub_blocks,   // by the sizes of its sub-blocks, as a GIF is meant to be read
    to_first_zero,   // up to its first 0x00 byte, whatever the sizes say
};

class WalkPolicy {
public:
    ExtensionSkip extension_skip = ExtensionSkip::by_sub_blocks;

    // A byte between blocks that introduces none: true to pass over it and
    // read on, false to end the walk there (the block is then `refused`).
    virtual bool stray_byte(uint8_t byte) = 0;

protected:
    ~WalkPolicy() = default;
};

struct Block {
    enum class Kind : uint8_t {
        extension,  // introducer and label read; the label is here
        image,      // the separator read: the image descriptor comes next
        trailer,
        end,        // the data ended before a block's introducer (or an extension's label)
        refused,    // a stray byte the policy would not pass over; it is here
    };
    Kind kind = Kind::end;
    uint8_t byte = 0;  // the extension's label, or the refused byte
};

class BlockWalker {
public:
    BlockWalker(ByteReader& in, WalkPolicy& policy) : in_(in), policy_(policy) {}

    // The next block, the stray bytes before it passed over as the policy says.
    Block next_block();

    // After an extension block: passes over its data by the policy's rule.
    // False when the data ends first.
    bool skip_extension();

    ByteReader& input() { return in_; }

private:
    ByteReader& in_;
    WalkPolicy& policy_;
    uint8_t label_ = 0;
};

}  // namespace formats::gif

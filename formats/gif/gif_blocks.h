#pragma once
// A GIF file's block structure: after the signature and the logical screen
// descriptor (with its global colour table) come blocks, each started by one
// introducer byte, up to the trailer. An extension names its kind by a label
// and carries sub-blocks: a size byte, that many bytes, ended by a size of 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace formats::gif {

enum class BlockKind : uint8_t { extension, image, trailer };

struct BlockIntroducer {
    BlockKind kind;
    uint8_t byte;
};

// Every block a GIF can hold, and the byte that introduces it.
inline constexpr std::array<BlockIntroducer, 3> block_introducers{{
    {BlockKind::extension, 0x21},
    {BlockKind::image, 0x2C},
    {BlockKind::trailer, 0x3B},
}};

constexpr uint8_t introducer_of(BlockKind kind) {
    for (const BlockIntroducer& entry : block_introducers)
        if (entry.kind == kind) return entry.byte;
    return 0;
}

// The block a byte introduces; nothing for a byte that introduces none.
constexpr std::optional<BlockKind> block_kind_of(uint8_t byte) {
    for (const BlockIntroducer& entry : block_introducers)
        if (entry.byte == byte) return entry.kind;
    return std::nullopt;
}

inline constexpr uint8_t extension_introducer = introducer_of(BlockKind::extension);
inline constexpr uint8_t image_separator = introducer_of(BlockKind::image);
inline constexpr uint8_t trailer_byte = introducer_of(BlockKind::trailer);

// The labels of the extensions.
enum class ExtensionLabel : uint8_t {
    plain_text = 0x01,
    graphic_control = 0xF9,
    comment = 0xFE,
    application = 0xFF,
};

constexpr uint8_t label_byte(ExtensionLabel label) { return static_cast<uint8_t>(label); }

inline constexpr size_t signature_bytes = 6;         // "GIF87a" or "GIF89a"
inline constexpr size_t screen_descriptor_bytes = 7;  // width, height, flags, background, aspect
inline constexpr size_t image_descriptor_bytes = 9;   // left, top, width, height, flags
inline constexpr size_t largest_sub_block = 255;
inline constexpr uint8_t sub_block_terminator = 0x00;

// The flags of the screen and the image descriptors.
inline constexpr uint8_t colour_table_present = 0x80;
inline constexpr uint8_t image_interlaced = 0x40;
inline constexpr uint8_t colour_table_size_bits = 0x07;

// The entries of the colour table the flags describe, present or not.
constexpr size_t colour_table_entries(uint8_t flags) { return size_t{2} << (flags & colour_table_size_bits); }
// The bytes of the colour table that follows the descriptor: 0 without one.
constexpr size_t colour_table_bytes(uint8_t flags) {
    return (flags & colour_table_present) ? 3 * colour_table_entries(flags) : 0;
}

constexpr uint16_t little_endian_word(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace formats::gif

#include "formats/gif/lzw_encoder.h"

#include <algorithm>

namespace formats::gif {

namespace {

constexpr std::uint32_t key_of(int prefix, int suffix) {
    return (static_cast<std::uint32_t>(prefix) << 8) | static_cast<std::uint32_t>(suffix);
}

// Fibonacci hashing of the 20-bit key: the top bits of the product mix both
// the prefix and the suffix.
constexpr std::uint32_t slot_of(std::uint32_t key, int bits) { return (key * 0x9E3779B1u) >> (32 - bits); }

}  // namespace

LzwEncoder::LzwEncoder(int width)
    : table_(std::size_t{1} << table_bits),
      code_size_(width),
      max_code_((1 << width) - 1),
      initial_code_size_(width),
      clear_code_(1 << (width - 1)),
      end_code_(clear_code_ + 1),
      next_code_(clear_code_ + 2) {
    // The clear code waits in the bit buffer for the codes that follow it.
    bit_buffer_ = static_cast<std::uint64_t>(clear_code_);
    bit_count_ = code_size_;
}

void LzwEncoder::clear_table() { std::fill(table_.begin(), table_.end(), 0u); }

// The per-pixel loop keeps the coder's state in locals: stores into the table
// could otherwise alias the members and send them through memory on every
// pixel. `emit` sends a code at the current width and widens it after the
// code that used the last value of the old width, as the decoder does.
void LzwEncoder::compress(std::span<const std::uint8_t> indices, std::vector<std::uint8_t>& blocks) {
    if (indices.empty()) return;
    std::size_t i = 0;
    if (waiting_code_ < 0) waiting_code_ = indices[i++];
    std::uint32_t* const table = table_.data();
    int waiting = waiting_code_;
    int next = next_code_;
    int code_size = code_size_;
    int max_code = max_code_;
    std::uint64_t bit_buffer = bit_buffer_;
    int bit_count = bit_count_;
    int packet_count = packet_count_;
    std::uint8_t* const packet = packet_.data();
    const int clear_code = clear_code_;
    auto emit = [&](int code) {
        bit_buffer |= static_cast<std::uint64_t>(code) << bit_count;
        bit_count += code_size;
        while (bit_count >= 8) {
            packet[++packet_count] = static_cast<std::uint8_t>(bit_buffer);
            if (packet_count == 255) {
                packet[0] = 255;
                blocks.insert(blocks.end(), packet, packet + 256);
                packet_count = 0;
            }
            bit_buffer >>= 8;
            bit_count -= 8;
        }
        if (next > max_code) {
            ++code_size;
            max_code = code_size == 12 ? lzw_table_entries : (1 << code_size) - 1;
        }
    };
    const std::size_t count = indices.size();
    const std::uint8_t* const pixels = indices.data();
    for (; i < count; ++i) {
        const int v = pixels[i];
        const std::uint32_t key = key_of(waiting, v);
        std::uint32_t slot = slot_of(key, table_bits);
        std::uint32_t entry = table[slot];
        while (entry != 0 && (entry >> 12) != key) {
            slot = (slot + 1) & table_mask;
            entry = table[slot];
        }
        if (entry != 0) {
            waiting = static_cast<int>(entry & 0xFFF);
            continue;
        }
        // A new string: send the longest known one, remember the new one.
        emit(waiting);
        if (next < lzw_table_entries) {
            table[slot] = (key << 12) | static_cast<std::uint32_t>(next++);
        } else {
            clear_table();
            next = clear_code + 2;
            emit(clear_code);  // still at the full width
            code_size = initial_code_size_;
            max_code = (1 << code_size) - 1;
        }
        waiting = v;
    }
    waiting_code_ = waiting;
    next_code_ = next;
    code_size_ = code_size;
    max_code_ = max_code;
    bit_buffer_ = bit_buffer;
    bit_count_ = bit_count;
    packet_count_ = packet_count;
}

void LzwEncoder::finish(std::vector<std::uint8_t>& blocks) {
    auto emit = [&](int code) {
        bit_buffer_ |= static_cast<std::uint64_t>(code) << bit_count_;
        bit_count_ += code_size_;
    };
    if (waiting_code_ >= 0) {
        emit(waiting_code_);
        // The waiting string adds no table entry, but the decoder widens after
        // it all the same when the code count has reached the width's limit.
        if (next_code_ > max_code_) {
            ++code_size_;
            max_code_ = code_size_ == 12 ? lzw_table_entries : (1 << code_size_) - 1;
        }
    }
    emit(end_code_);
    while (bit_count_ > 0) {
        packet_[++packet_count_] = static_cast<std::uint8_t>(bit_buffer_);
        if (packet_count_ == 255) {
            packet_[0] = 255;
            blocks.insert(blocks.end(), packet_.begin(), packet_.end());
            packet_count_ = 0;
        }
        bit_buffer_ >>= 8;
        bit_count_ -= 8;
    }
    if (packet_count_ > 0) {
        packet_[0] = static_cast<std::uint8_t>(packet_count_);
        blocks.insert(blocks.end(), packet_.begin(), packet_.begin() + packet_count_ + 1);
        packet_count_ = 0;
    }
    bit_count_ = 0;
    bit_buffer_ = 0;
}

}  // namespace formats::gif

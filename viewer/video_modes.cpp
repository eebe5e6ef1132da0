#include "viewer/video_modes.h"

#include <array>
#include <span>

#include "platform/bios/ems.h"
#include "platform/bios/regs.h"
#include "platform/bios/video_bios.h"

namespace lumarex {

namespace {

constexpr uint32_t bank_bytes = 0x10000;

// Each row's offset and bank for banks of window_bytes; a row whose bytes run
// past its bank's end is marked.
void fill_row_table(VideoState& state, uint16_t height, uint32_t window_bytes) {
    const auto pitch = static_cast<uint32_t>(screen_size(state.adapter_mode).pitch);
    state.row_table.fill(0);
    state.picture_height = height;
    for (uint32_t y = 0; y < height && y < row_table_rows; ++y) {
        const uint32_t start = y * pitch;
        const uint32_t offset = start % window_bytes;
        uint32_t entry = ((start / window_bytes) << 16) | offset;
        if (offset + pitch > window_bytes) entry |= row_crossing;
        state.row_table[y] = entry;
    }
}

}  // namespace

ScreenSize screen_size(uint16_t mode) {
    switch (mode) {
    case modes::vga: return {320, 200, 320};
    case modes::vesa_800: return {800, 600, 800};
    default: return {640, 480, 640};
    }
}

void set_video_mode(VideoState& state, uint16_t mode) {
    pc::Regs r;
    if (is_vesa_mode(mode)) {
        r.ax = 0x4F02;
        r.bx = mode;
    } else {
        r.ax = static_cast<uint16_t>(mode & 0xFF);
    }
    pc::int10(r);
    state.current_bank.reset();
}

void build_row_table(VideoState& state, uint16_t height) {
    fill_row_table(state, height, bank_bytes);
    if (state.adapter_mode == modes::ati) {
        const std::span<const uint8_t> rom = pc::segment_memory(pc::video_rom_segment);
        state.ati_port = rom.size() >= 0x12 ? word_at(rom, 0x10) : 0;
    }
}

void vesa_setup(VideoState& state, uint16_t height) {
    std::array<uint8_t, 256> info{};
    pc::Regs r;
    r.ax = 0x4F01;
    r.cx = modes::vesa_640;
    pc::int10(r, info);
    uint16_t granularity = word_at(info, 4);
    uint16_t size = word_at(info, 6);
    // A BIOS that reports nothing usable is taken as the common 64 KB window,
    // and the window never counts as larger than the 64 KB the CPU sees.
    if (r.ax != 0x004F || size == 0 || size > 64) size = 64;
    if (granularity == 0 || granularity > size) granularity = size;
    state.window_granularity_kb = granularity;
    state.window_size_kb = size;
    fill_row_table(state, height, static_cast<uint32_t>(size) * 1024);
}

void build_picture_rows(VideoState& state, uint16_t height) {
    if (is_vesa_mode(state.adapter_mode))
        vesa_setup(state, height);
    else
        build_row_table(state, height);
}

void set_picture_mode(VideoState& state, uint16_t height) {
    set_video_mode(state, state.adapter_mode);
    build_picture_rows(state, height);
}

void choose_picture_mode(VideoState& state, uint16_t width, uint16_t height) {
    if (state.adapter_mode == modes::vesa_800 && width < 800 && height < 600)
        state.adapter_mode = modes::vesa_640;
    if (width <= 320 && height <= 200) state.adapter_mode = modes::vga;
    set_picture_mode(state, height);
}

}  // namespace lumarex

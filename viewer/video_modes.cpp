#include "viewer/video_modes.h"

#include <array>
#include <span>

#include "platform/bios/ems.h"
#include "platform/bios/regs.h"
#include "platform/bios/video_bios.h"
#include "platform/hardware/video_ports.h"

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

namespace {

uint16_t index_and_data(uint8_t index, uint8_t data) { return static_cast<uint16_t>(index | (data << 8)); }

void paradise_bank(uint16_t bank) {
    // The bank register takes writes only while register 0Fh unlocks it; its
    // value is the window base in 4 KB steps.
    pc::port_out16(0x3CE, 0x050F);
    pc::port_out16(0x3CE, index_and_data(0x09, static_cast<uint8_t>((bank * 16) & 0xFF)));
}

// The Trident and ATI sequences read and rewrite index registers; on the real
// card nothing may touch them in between. The emulated machine runs no
// interrupt handlers of its own, so there is nothing to hold off here.
void trident_bank(uint16_t bank) {
    pc::port_out(0x3CE, 0x06);
    const uint8_t misc = pc::port_in(0x3CF);
    pc::port_out(0x3CF, static_cast<uint8_t>(misc | 0x04));
    // Reading the version register switches the chip to its new-mode registers.
    pc::port_out(0x3C4, 0x0B);
    static_cast<void>(pc::port_in(0x3C5));
    pc::port_out16(0x3C4, index_and_data(0x0E, static_cast<uint8_t>((bank ^ 2) & 0xFF)));
}

void ati_bank(uint16_t port, uint16_t bank) {
    pc::port_out(port, 0xB2);
    const uint8_t kept = pc::port_in(static_cast<uint16_t>(port + 1)) & 0xE1;
    pc::port_out16(port, index_and_data(0xB2, static_cast<uint8_t>(kept | ((bank * 2) & 0x1E))));
}

void tseng_bank(uint16_t bank) {
    pc::port_out(0x3BF, 0x03);
    pc::port_out16(0x3D8, 0x00A0);
    const uint16_t low = bank & 0x0F;
    pc::port_out16(0x3CD, static_cast<uint16_t>((low << 4) | low));
}

void vesa_bank(const VideoState& state, uint16_t bank) {
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = static_cast<uint16_t>(bank * (state.window_size_kb / state.window_granularity_kb));
    pc::int10(r);
}

}  // namespace

void select_bank(VideoState& state, uint16_t bank) {
    if (state.current_bank == bank) return;
    state.current_bank = bank;
    switch (state.adapter_mode) {
    case modes::paradise: paradise_bank(bank); break;
    case modes::trident: trident_bank(bank); break;
    case modes::ati: ati_bank(state.ati_port, bank); break;
    case modes::tseng: tseng_bank(bank); break;
    case modes::vesa_640:
    case modes::vesa_800: vesa_bank(state, bank); break;
    default: break;  // mode 13h fits in one bank
    }
}

}  // namespace lumarex

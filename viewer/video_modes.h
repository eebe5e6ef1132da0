#pragma once
// The 256-colour modes the viewer shows pictures in, where each screen row lies
// in the adapter's banks, the mode a picture's size asks for, and the moving of
// the A000h window from bank to bank.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lumarex {

namespace modes {
constexpr uint16_t ati = 0x62;
constexpr uint16_t paradise = 0x5F;
constexpr uint16_t trident = 0x5D;
constexpr uint16_t tseng = 0x2E;
constexpr uint16_t vesa_640 = 0x101;
constexpr uint16_t vesa_800 = 0x103;
constexpr uint16_t vga = 0x13;
constexpr uint16_t text = 0x03;
}  // namespace modes

// A 16-bit word, low byte first, of a block the video BIOS filled.
inline uint16_t word_at(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr bool is_vesa_mode(uint16_t mode) { return mode == modes::vesa_640 || mode == modes::vesa_800; }

// A row table entry: the row's offset inside the window (low 16 bits), its bank
// (bits 16-30) and, in bit 31, the mark of a row that runs past its bank's end.
constexpr uint32_t row_crossing = 0x80000000u;
constexpr size_t row_table_rows = 600;
constexpr uint16_t row_offset(uint32_t entry) { return static_cast<uint16_t>(entry & 0xFFFF); }
constexpr uint16_t row_bank(uint32_t entry) { return static_cast<uint16_t>((entry >> 16) & 0x7FFF); }

struct ScreenSize {
    int width = 0;
    int height = 0;
    int pitch = 0;
};
ScreenSize screen_size(uint16_t mode);

// Everything the drawing needs to know about the adapter, for one run.
struct VideoState {
    // Set once the adapter is known; the first picture may still narrow it.
    uint16_t adapter_mode = modes::vga;
    std::array<uint32_t, row_table_rows> row_table{};
    // The bank last programmed; empty when the hardware's bank is not known.
    std::optional<uint16_t> current_bank;
    // The VESA window as its BIOS reports it, in KB.
    uint16_t window_granularity_kb = 64;
    uint16_t window_size_kb = 64;
    // The ATI card's extended register port.
    uint16_t ati_port = 0;
    uint16_t picture_height = 0;
};

// Modes 101h and 103h through the VESA BIOS, every other mode through the video
// BIOS. The bank the adapter then shows is 0, whatever the state remembered.
void set_video_mode(VideoState& state, uint16_t mode);

// The rows of the picture (height rows) in 64 KB banks.
void build_row_table(VideoState& state, uint16_t height);
// The VESA window's size and step, then the row table in windows of that size.
void vesa_setup(VideoState& state, uint16_t height);
// The row table of the mode in use: vesa_setup for the VESA modes, else build_row_table.
void build_picture_rows(VideoState& state, uint16_t height);

// The first image of a run picks the mode for its size and sets it.
void choose_picture_mode(VideoState& state, uint16_t width, uint16_t height);
// Sets the chosen mode again (a cleared screen) with its row table.
void set_picture_mode(VideoState& state, uint16_t height);

// Moving the A000h window to another bank of video memory, as the adapter of
// the chosen mode wants its registers programmed.

// Does nothing when bank is the bank last selected.
void select_bank(VideoState& state, uint16_t bank);

}  // namespace lumarex

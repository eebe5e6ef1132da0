#pragma once
// The memory of the emulated graphics adapter: 1 MB of video memory, the 64 KB
// window the CPU sees at segment A000h onto the part of it the bank registers
// select, the colour registers (DAC) with their port-level state, and the
// geometry of the current mode.
//
// The window is its own buffer, kept coherent with video memory: moving it to
// another bank writes the old contents back and fetches the new, and every read
// of video memory first writes the window back. So a program holding the window
// span keeps writing into the same place, as into the A000h segment of a PC, and
// the bytes land in whichever bank was selected while they were written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pc {

constexpr size_t video_memory_bytes = 1024 * 1024;
constexpr size_t max_window_bytes = 64 * 1024;
constexpr uint16_t video_window_segment = 0xA000;

// A colour register: three 6-bit components.
struct DacEntry {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const DacEntry&) const = default;
};

// What the screen of the current mode shows: width x height pixels of one byte
// each, row y at byte y * pitch of video memory. graphics is false in text modes.
struct ScreenGeometry {
    bool graphics = false;
    int width = 0, height = 0, pitch = 0;
};

// Video memory as it stands, the window's writes included.
std::span<const uint8_t> video_memory();
// Fills all of video memory (and so the window) with value.
void fill_video_memory(uint8_t value);

// The window at A000h: empty while a text mode is set (the adapter then decodes
// only its text memory), else window_bytes of video memory from the base.
std::span<uint8_t> video_window();
// Points the window at byte base of video memory (taken modulo its size; a
// window running past the end wraps to its start) and sets its size.
void set_window(size_t base, size_t window_bytes = max_window_bytes);
size_t window_base();
size_t window_size();

void set_screen_geometry(const ScreenGeometry& geometry);
const ScreenGeometry& screen_geometry();

// The colour registers and the DAC's ports: 3C8h sets the write index, 3C7h the
// read index; each 3C9h access moves through red, green and blue and then on to
// the next register (255 wraps to 0). Components are 6 bits; the top two bits of
// a written value are dropped.
const std::array<DacEntry, 256>& dac();
void set_dac_entry(int index, DacEntry entry);
void dac_write_index(uint8_t index);
void dac_read_index(uint8_t index);
uint8_t dac_write_index_value();
// 0 after a write index was set, 3 after a read index (the DAC state port 3C7h).
uint8_t dac_state();
void dac_write_data(uint8_t value);
uint8_t dac_read_data();
// The colour registers as the video BIOS loads them at a 256-colour mode set.
void load_default_dac();

// A 6-bit DAC component as an 8-bit intensity, by repeating its top bits:
// 0 gives 0, 63 gives 255, and every step is even to within one.
constexpr uint8_t dac_to_8bit(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

// The visible pixels of the current graphics mode through the colour registers,
// row after row, 3 bytes (red, green, blue) a pixel; empty in a text mode.
std::vector<uint8_t> screen_rgb();

// Boot: memory cleared, window at 0, text geometry, the DAC black with index 0.
void reset_video_memory();

}  // namespace pc

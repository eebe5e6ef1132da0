#pragma once
// The picture's colours: the palette its colour tables ask for, the palette on
// the screen while it fades, and the brightness keys.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace lumarex {

using PaletteBytes = std::array<uint8_t, 768>;  // 256 x red, green, blue, 8 bits each

struct Palette {
    PaletteBytes target{};
    PaletteBytes current{};
    // The entries of the colour table read last: the entries a fade touches.
    int count = 0;
    // The brightness keys changed the target palette.
    bool changed = false;
};

// All 256 colour registers, the 8-bit components cut to the DAC's 6 bits.
void load_dac(std::span<const uint8_t, 768> palette);

// A colour table becomes the first entries of the target palette; the same
// entries of the current palette go black. More than 256 entries are cut.
void take_colour_table(Palette& palette, std::span<const uint8_t> rgb);

// Steps the first count entries of the current palette one unit a pass towards
// the target (in) or black (out), loading the DAC and waiting after each pass,
// until a pass changes nothing or the wait returns false (a key ended the
// showing). Returns the number of passes.
using PassWait = std::function<bool()>;
int fade_in(Palette& palette, const PassWait& wait);
int fade_out(Palette& palette, const PassWait& wait);

// + brightens and - darkens every target component by one (held at 0 and 255),
// marks the palette changed and loads it; false (nothing done) for any other key.
bool adjust_brightness(Palette& palette, int key);

}  // namespace lumarex

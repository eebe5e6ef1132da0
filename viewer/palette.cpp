/*
 * Keeps the palette being shown in step with the DAC. Taking a colour table sets the count that
 * bounds both fades, so it comes before them. The fades share one loop and differ in the step
 * applied to each component, while a brightness key changes the target and loads it directly.
 */
#include "viewer/palette.h"

#include <algorithm>
#include <cstddef>

#include "platform/hardware/video_ports.h"

namespace lumarex {

void load_dac(std::span<const uint8_t, 768> palette) {
    for (size_t i = 0; i < 256; ++i) {
        pc::port_out(0x3C8, static_cast<uint8_t>(i));
        // The index written to 0x3C8 moves on by itself after three components. The shift makes
        // 255 into 63, and 252 to 255 look the same on the screen.
        for (size_t c = 0; c < 3; ++c) pc::port_out(0x3C9, static_cast<uint8_t>(palette[i * 3 + c] >> 2));
    }
}

void take_colour_table(Palette& palette, std::span<const uint8_t> rgb) {
    // Rounded down to whole entries: 10 bytes give 9, which is 3 entries.
    const size_t bytes = std::min<size_t>(rgb.size() / 3 * 3, palette.target.size());
    std::copy_n(rgb.begin(), bytes, palette.target.begin());
    std::fill_n(palette.current.begin(), bytes, uint8_t{0});
    palette.count = static_cast<int>(bytes / 3);
}

namespace {

template <typename Step>
int fade(Palette& palette, const PassWait& wait, Step step) {
    const auto components = static_cast<size_t>(palette.count) * 3;
    int passes = 0;
    bool changed = true;
    while (changed) {
        changed = false;
        // The step stands before the || so that it runs for every component; the other way round,
        // the first change would keep the rest from moving.
        for (size_t i = 0; i < components; ++i) changed = step(palette.current[i], palette.target[i]) || changed;
        load_dac(palette.current);
        ++passes;
        // The pass that finds nothing to change is also loaded, waited for and counted: from black
        // to a highest component of 200 takes 201 passes.
        if (wait && !wait()) break;
    }
    return passes;
}

}  // namespace

int fade_in(Palette& palette, const PassWait& wait) {
    return fade(palette, wait, [](uint8_t& current, uint8_t target) {
        if (current == target) return false;
        // The current palette starts black, so it only ever rises; a value above
        // the target (a later table without a fade) steps down to it instead of
        // running on past 255.
        current = static_cast<uint8_t>(current < target ? current + 1 : current - 1);
        return true;
    });
}

int fade_out(Palette& palette, const PassWait& wait) {
    return fade(palette, wait, [](uint8_t& current, uint8_t) {
        if (current == 0) return false;
        --current;
        return true;
    });
}

bool adjust_brightness(Palette& palette, int key) {
    if (key == '+') {
        for (uint8_t& c : palette.target)
            if (c < 255) ++c;
    } else if (key == '-') {
        for (uint8_t& c : palette.target)
            if (c > 0) --c;
    } else {
        return false;
    }
    palette.changed = true;
    load_dac(palette.target);
    return true;
}

}  // namespace lumarex

/*
 * Puts decoded GIF rows and colours on the emulated adapter, through one video state and one
 * palette that the calls share. prepare_image must come before draw_row, because it sets up the
 * mode and the row table from which draw_row takes a row's bank and offset. Waits and fades end
 * early on a waiting key only when keys_end_waits_ is set.
 */
#include "viewer/adapter_canvas.h"

#include <algorithm>
#include <cstddef>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/bios/keyboard.h"
#include "platform/hardware/video_memory.h"
#include "viewer/video_modes.h"

namespace lumarex {

namespace {

constexpr size_t fade_step_ms = 100;

}  // namespace

void AdapterCanvas::report_failure(std::string_view text) {
    leave_graphics();
    pc::write_complaint(text);
}

void AdapterCanvas::prepare_image(uint16_t width, uint16_t height, bool first_image) {
    if (first_image) {
        choose_picture_mode(video_, width, height);
    } else {
        build_picture_rows(video_, height);
    }
    // select_bank returns early when the bank equals the remembered one, so the memory of it is
    // dropped first and bank 0 is really programmed.
    video_.current_bank.reset();
    select_bank(video_, 0);
}

void AdapterCanvas::set_colour_table(std::span<const uint8_t> rgb) { take_colour_table(palette_, rgb); }

void AdapterCanvas::reset_screen() {
    set_picture_mode(video_, video_.picture_height);
    select_bank(video_, 0);
}

void AdapterCanvas::load_dac(PaletteChoice which) {
    lumarex::load_dac(which == PaletteChoice::target ? palette_.target : palette_.current);
}

void AdapterCanvas::fade_in() { lumarex::fade_in(palette_, [this] { return pass_wait(); }); }

int AdapterCanvas::fade_out() { return lumarex::fade_out(palette_, [this] { return pass_wait(); }); }

bool AdapterCanvas::pass_wait() {
    wait_ms(fade_step_ms);
    // The key is only looked at, not read, so it is still there for take_key after the fade.
    return !key_waiting();
}

bool AdapterCanvas::key_waiting() const { return keys_end_waits_ && pc::key_available(); }

uint32_t AdapterCanvas::rows_shown() const { return static_cast<uint32_t>(screen_size(video_.adapter_mode).height); }

void AdapterCanvas::draw_row(uint16_t y, std::span<const uint8_t> indices) {
    const ScreenSize screen = screen_size(video_.adapter_mode);
    if (y >= rows_shown()) return;
    size_t left = std::min(indices.size(), static_cast<size_t>(screen.width));
    const uint8_t* from = indices.data();
    if (video_.adapter_mode == modes::vga) {
        const std::span<uint8_t> window = pc::video_window();
        // Mode 13h fits in one bank and needs no row table: with a pitch of 320, row 10 starts at
        // 3200.
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(screen.pitch);
        if (at + left <= window.size()) std::copy_n(from, left, window.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    const uint32_t entry = video_.row_table[y];
    size_t offset = row_offset(entry);
    uint16_t bank = row_bank(entry);
    // A row runs over into the next bank at most once with a 64 KB window; with a
    // smaller window it may run through several.
    while (left > 0) {
        select_bank(video_, bank);
        const std::span<uint8_t> window = pc::video_window();
        // An offset past the window's end would make the subtraction below wrap, and an empty
        // window would keep the loop from ending.
        if (offset >= window.size()) return;
        // With a 65536-byte window, offset 65400 and 640 pixels, 136 bytes go here and the other
        // 504 to the start of the next bank.
        const size_t part = std::min(left, window.size() - offset);
        std::copy_n(from, part, window.begin() + static_cast<std::ptrdiff_t>(offset));
        from += part;
        left -= part;
        offset = 0;
        ++bank;
    }
}

void AdapterCanvas::wait_ms(uint32_t ms) {
    if (keys_end_waits_) pc::wait_until(pc::now_ms() + ms, pc::key_available);
    else pc::sleep_ms(ms);
}

bool AdapterCanvas::take_key() {
    if (!pc::key_available()) return false;
    // An extended key arrives as 0 and its scan code: both belong to the one key.
    if (pc::read_key() == 0 && pc::key_available()) pc::read_key();
    return true;
}

}  // namespace lumarex

/*
 * Finds the graphics adapter through its ports, its ROM and BIOS calls, and turns the finding into
 * the mode for large pictures. choose_adapter runs the probes in a fixed order in which the first
 * hit wins. Where a question is wanted and someone can answer it, the user then confirms the
 * finding or picks from a menu.
 */
#include "viewer/adapter_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/bios/ems.h"
#include "platform/bios/regs.h"
#include "platform/bios/video_bios.h"
#include "platform/console.h"
#include "platform/hardware/video_ports.h"
#include "platform/machine.h"
#include "platform/machine_profile.h"
#include "uilib/textui.h"
#include "viewer/video_modes.h"

namespace lumarex {

namespace {

constexpr uint16_t vesa_ok = 0x004F;

// Controller information into block; false when the call failed.
bool vesa_controller_info(std::array<uint8_t, 256>& block) {
    // probe_vesa judges by the block alone and not by the result, so a block that the BIOS leaves
    // untouched must hold no signature.
    block.fill(0);
    pc::Regs r;
    r.ax = 0x4F00;
    pc::int10(r, block);
    return r.ax == vesa_ok;
}

}  // namespace

bool vga_present() {
    std::array<uint8_t, 64> state{};
    pc::Regs r;
    r.ax = 0x1B00;
    r.bx = 0;
    pc::int10(r, state);
    // A BIOS that knows function 1Bh returns that number in AL.
    return r.al() == 0x1B;
}

bool probe_paradise() {
    // The card's BIOS names its maker near the start of the ROM.
    constexpr std::string_view maker = "WESTERN";
    // This counts starting positions, not bytes: a name that starts at offset 200 still matches,
    // although it runs on to offset 206.
    constexpr size_t searched = 201;
    const std::span<const uint8_t> rom = pc::segment_memory(pc::video_rom_segment);
    const size_t end = std::min(rom.size(), searched);
    bool found = false;
    for (size_t at = 0; at < end && at + maker.size() <= rom.size() && !found; ++at)
        found = std::equal(maker.begin(), maker.end(), rom.begin() + static_cast<std::ptrdiff_t>(at),
                           [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
    if (!found) return false;
    // The name alone is not enough: graphics register 09h, which paradise_bank writes to move the
    // window, must also read 0.
    pc::port_out(0x3CE, 0x09);
    return pc::port_in(0x3CF) == 0;
}

bool probe_trident() {
    pc::port_out(0x3C4, 0x0B);
    uint8_t version = pc::port_in(0x3C5);
    // Only 2 to 15 pass as a version; a larger value, such as FFh, counts as none.
    if (version > 15) version = 0;
    return version >= 2;
}

bool probe_tseng() {
    if (pc::detect_display() != pc::DisplayType::vga) return false;
    pc::port_out(0x3D4, 0x33);
    const uint8_t kept = pc::port_in(0x3D5);
    // A register that is really there keeps what is written. The low bits 1010 and then 0101 must
    // both read back, which no fixed value can do, and the old content is put back before the
    // verdict.
    pc::port_out(0x3D5, 0x0A);
    const bool first = (pc::port_in(0x3D5) & 0x0F) == 0x0A;
    pc::port_out(0x3D5, 0x05);
    const bool second = (pc::port_in(0x3D5) & 0x0F) == 0x05;
    pc::port_out(0x3D5, kept);
    return first && second;
}

bool probe_vesa() {
    std::array<uint8_t, 256> block{};
    vesa_controller_info(block);
    constexpr std::string_view signature = "VESA";
    for (size_t i = 0; i < signature.size(); ++i)
        if (std::toupper(block[i]) != signature[i]) return false;
    return true;
}

bool vesa_has_800x600() {
    std::array<uint8_t, 256> block{};
    if (!vesa_controller_info(block)) return false;
    // The block holds the mode list's far pointer, offset first and segment behind it.
    const uint16_t offset = word_at(block, 14);
    const uint16_t segment = word_at(block, 16);
    const std::span<const uint8_t> list = pc::segment_memory(segment);
    // The list is read only as far as the memory it points into reaches, so a
    // list without its end mark cannot lead the search astray.
    for (size_t at = offset; at + 1 < list.size(); at += 2) {
        const uint16_t mode = word_at(list, at);
        if (mode == 0xFFFF) break;
        if (mode == 0x103) return true;
    }
    return false;
}

namespace {

struct Finding {
    uint16_t mode;
    std::string_view text;
};

Finding detect() {
    if (probe_paradise()) return {modes::paradise, "Western Digital Paradise SVGA card detected"};
    if (probe_trident()) return {modes::trident, "Trident SVGA card detected"};
    if (probe_tseng()) return {modes::tseng, "Tseng SVGA card detected"};
    // VESA is asked last, so that a card which passes its own family's probe and answers VESA
    // calls too gets its family's mode.
    if (probe_vesa()) return {modes::vesa_640, "VESA SVGA card detected"};
    return {modes::vga, "No SVGA card detected"};
}

}  // namespace

uint16_t menu_mode(int key) {
    switch (key) {
    case '1': return modes::ati;
    case '2': return modes::paradise;
    case '3': return modes::trident;
    case '4': return modes::tseng;
    case '5': return modes::vesa_640;
    case '6': return modes::vga;
    // 0 stands for no choice and makes choose_adapter wait for another key.
    default: return 0;
    }
}

bool adapter_question_wanted() { return !pc::has_terminal() || pc::machine_profile().adapter_named; }

uint16_t choose_adapter() {
    const Finding found = detect();
    if (!adapter_question_wanted()) return found.mode;
    pc::clear_window();
    pc::write_text(std::string(found.text) + "\r\nIs this correct? (Y/N)");
    // Nobody can answer without a terminal (a script, a pipe): the card found is taken.
    if (!pc::input_interactive()) return found.mode;
    // In an empty question Enter and F1 do nothing, so the wait lasts until Y or N.
    if (ask_yes_no({})) return found.mode;

    pc::clear_window();
    pc::write_text("1) ATI SVGA\r\n2) Paradise SVGA\r\n");
    pc::write_text("3) Trident SVGA\r\n4) Tseng SVGA\r\n");
    pc::write_text("5) VESA\r\n6) Standard VGA\r\n\n");
    pc::write_text("Enter your selection: ");
    uint16_t mode = 0;
    while (mode == 0) mode = menu_mode(wait_key());
    return mode;
}

}  // namespace lumarex

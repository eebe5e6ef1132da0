/*
 * Serves the video interrupt by driving the installed chip, the screen geometry, the video window
 * and the BIOS data area together. Standard and VESA mode calls meet in set_mode, which saves a
 * snapshot of a graphics screen before it enters the new mode. The mode number, the snapshot
 * target and the ROM live in one static state. boot_video has to install the chip before the ROM
 * is built, since the ROM's contents depend on it.
 */
#include "platform/bios/video_bios.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/machine_session.h"
#include "platform/machine_profile.h"
#include "platform/host/screen_snapshot.h"
#include "platform/hardware/svga_families.h"
#include "platform/hardware/text_screen.h"
#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

// In a VESA reply AL 4Fh says that the function is supported; AH is 0 for success and 1 for
// failure.
constexpr uint16_t vesa_ok = 0x004F;
constexpr uint16_t vesa_failed = 0x014F;
constexpr size_t vesa_block_bytes = 256;
constexpr size_t state_block_bytes = 64;
// Stands in the BIOS data area for a VESA mode, whose number does not fit the byte there: 101h
// would be cut to 01h.
constexpr uint8_t vesa_mode_byte = 0xFF;

// Where things lie in the ROM.
constexpr uint16_t rom_functionality_table = 0x0180;
constexpr uint16_t rom_vesa_oem_name = 0x0200;
constexpr uint16_t rom_vesa_mode_list = 0x0240;

// In pixels, with pitch in bytes from one row to the next. The modes here use a byte a pixel, so
// pitch equals width.
struct ModeShape {
    int width, height, pitch;
};

struct VideoBiosState {
    bool mono = false;
    std::string snapshot;
    uint16_t mode = 3;
    // Made at boot, not with the state: a fresh state at shutdown costs
    // nothing, and a program's start builds the ROM once.
    std::vector<uint8_t> rom_image;
    // The copy handed to programs; what they write lands here and leaves rom_image as built.
    std::vector<uint8_t> rom_view;
};

VideoBiosState& state() {
    static VideoBiosState s;
    return s;
}

// Null when the installed chip has no VESA BIOS. The other functions use this as their test for
// VESA support.
VesaChip* vesa_chip() { return dynamic_cast<VesaChip*>(&installed_chip()); }

uint8_t text_mode() { return state().mono ? 7 : 3; }

// Nothing for a mode that is not a graphics mode of this adapter, text modes included. A VESA chip
// is asked for its VESA modes and never reaches the test of extended_mode().
std::optional<ModeShape> graphics_shape(uint16_t mode) {
    if (mode == 0x13) return ModeShape{320, 200, 320};
    if (VesaChip* vesa = vesa_chip()) {
        if (mode == 0x101) return ModeShape{640, 480, 640};
        if (mode == 0x103 && vesa->lists_mode_103h()) return ModeShape{800, 600, 800};
        return std::nullopt;
    }
    uint8_t own = installed_chip().extended_mode();
    if (own != 0 && mode == own) return ModeShape{640, 480, 640};
    return std::nullopt;
}

bool is_vesa_mode(uint16_t mode) { return mode >= 0x100; }

// Low byte first, as the PC stores words: 0102h becomes 02 01.
void put16(std::span<uint8_t> block, size_t offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put_far_pointer(std::span<uint8_t> block, size_t offset, uint16_t segment, uint16_t address) {
    put16(block, offset, address);
    put16(block, offset + 2, segment);
}

// The modes told to programs, in the ROM's list and for checking a request. Empty without a VESA
// chip, so such a check then fails.
std::vector<uint16_t> vesa_modes() {
    std::vector<uint16_t> modes;
    if (VesaChip* vesa = vesa_chip()) {
        modes.push_back(0x101);
        if (vesa->lists_mode_103h()) modes.push_back(0x103);
    }
    return modes;
}

// Fills the ROM from the installed chip. The chip writes its part after the header, the tables go
// in after that, and the checksum comes last because it covers every byte before it.
void build_rom(VideoBiosState& s) {
    s.rom_image.assign(video_rom_bytes, 0);
    std::span<uint8_t> rom(s.rom_image);
    rom[0] = 0x55;
    rom[1] = 0xAA;
    // An option ROM gives its size in blocks of 512 bytes; 32 KB is 64 blocks.
    rom[2] = static_cast<uint8_t>(video_rom_bytes / 512);
    rom[3] = 0xCB;  // the entry point returns at once: nothing to initialise
    std::memcpy(rom.data() + 0x1E, "IBM", 3);
    installed_chip().write_rom(rom);

    // The static functionality table 1Bh points at: modes 00h-07h, 0Dh-13h; 200,
    // 350 and 400 scan lines; 8 character blocks, 2 active.
    static constexpr uint8_t functionality[16] = {0xFF, 0xE0, 0x0F, 0, 0, 0, 0, 0x07, 8, 2, 0xFF, 0x0E, 0, 0, 0x3F, 0};
    std::memcpy(rom.data() + rom_functionality_table, functionality, sizeof functionality);

    if (vesa_chip()) {
        static constexpr std::string_view oem = "Pictra emulated VESA BIOS";
        std::memcpy(rom.data() + rom_vesa_oem_name, oem.data(), oem.size());
        size_t at = rom_vesa_mode_list;
        for (uint16_t m : vesa_modes()) {
            put16(rom, at, m);
            at += 2;
        }
        // FFFFh ends the mode list, which carries no count.
        put16(rom, at, 0xFFFF);
    }
    // The byte sum of an option ROM is 0.
    // (Summed wide and cut to a byte at the end, which the compiler can do
    // many bytes at a time.)
    const unsigned sum = std::accumulate(rom.begin(), rom.end() - 1, 0u);
    // A sum of 1234h leaves 34h, so the last byte is CCh and the total ends in 00h. With a
    // remainder of 0 the cast turns 100h into 0.
    rom[rom.size() - 1] = static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

// Must run before the geometry or the video memory changes, since both describe the picture being
// saved. An empty snapshot setting turns it off.
void take_snapshot_if_graphics(const VideoBiosState& s) {
    if (screen_geometry().graphics && !s.snapshot.empty()) take_screen_snapshot(s.snapshot);
}

// The default geometry means text. The banks are reset before the window is set up again, so that
// a bank chosen by the last program does not carry over.
void enter_text_mode(VideoBiosState& s, uint8_t mode, bool clear) {
    s.mode = mode;
    set_screen_geometry({});
    installed_chip().reset_banks();
    set_window(0, max_window_bytes);
    follow_bank_registers();
    BiosData& b = bios();
    b.video_mode = mode;
    // Blanks are spaces in attribute 7, light grey on black. The cursor goes home and page 0
    // becomes active even when the text is kept.
    if (clear) {
        for (int i = 0; i < screen_columns * screen_rows; ++i) {
            b.cells[i * 2] = ' ';
            b.cells[i * 2 + 1] = 7;
        }
    }
    b.cursor_col = 0;
    b.cursor_row = 0;
    b.active_page = 0;
    screen_changed();
    machine_session().repaint_terminal();
}

void enter_graphics_mode(VideoBiosState& s, uint16_t mode, const ModeShape& shape, bool clear) {
    s.mode = mode;
    installed_chip().reset_banks();
    // Modes outside VESA get the largest window; a VESA mode gets the size that the chip reports,
    // which mode information tells programs too.
    size_t window = max_window_bytes;
    if (VesaChip* vesa = vesa_chip(); vesa && is_vesa_mode(mode))
        window = static_cast<size_t>(vesa->window().size_kb) * 1024;
    // Cleared first, the window moves over memory with nothing to carry.
    if (clear) fill_video_memory(0);
    set_window(0, window);
    follow_bank_registers();
    set_screen_geometry({true, shape.width, shape.height, shape.pitch});
    load_default_dac();
    bios().video_mode = is_vesa_mode(mode) ? vesa_mode_byte : static_cast<uint8_t>(mode);
}

// Returns false for a mode the adapter lacks; nothing changes then.
bool set_mode(uint16_t mode, bool clear) {
    auto& s = state();
    auto shape = graphics_shape(mode);
    // Text modes 3 and 7 are both accepted, whatever the display. The test comes before the
    // snapshot, so a refused mode has no effect at all.
    if (!shape && mode != 3 && mode != 7) return false;
    take_snapshot_if_graphics(s);
    if (shape) enter_graphics_mode(s, mode, *shape, clear);
    else enter_text_mode(s, static_cast<uint8_t>(mode), clear);
    return true;
}

int columns_of_mode() {
    const auto& g = screen_geometry();
    if (!g.graphics) return screen_columns;
    // Character cells are 8 pixels wide: 640 pixels make 80 columns, 320 make 40.
    return g.width / 8;
}

// Writes the block for function 1Bh. The caller must have checked that it holds state_block_bytes;
// fields not set below stay 0.
void fill_state_block(std::span<uint8_t> block) {
    const BiosData& b = bios();
    const auto& g = screen_geometry();
    std::fill(block.begin(), block.begin() + state_block_bytes, uint8_t{0});
    put_far_pointer(block, 0x00, video_rom_segment, rom_functionality_table);
    block[0x04] = b.video_mode;
    put16(block, 0x05, static_cast<uint16_t>(columns_of_mode()));
    put16(block, 0x07, g.graphics ? 0 : 4096);  // a graphics screen fills the whole window
    // Row in the high byte, column in the low one: row 2, column 5 is 0205h.
    put16(block, 0x0B, static_cast<uint16_t>(b.cursor_row << 8 | b.cursor_col));
    block[0x1B] = b.cursor_end;
    block[0x1C] = b.cursor_start;
    block[0x1D] = b.active_page;
    put16(block, 0x1E, state().mono ? 0x3B4 : 0x3D4);
    block[0x22] = g.graphics ? static_cast<uint8_t>(g.height / 16) : static_cast<uint8_t>(text_screen_rows());
    put16(block, 0x23, 16);
    block[0x25] = state().mono ? 0x07 : 0x08;  // active display: VGA with analog monitor
    put16(block, 0x27, static_cast<uint16_t>(g.graphics ? 256 : (state().mono ? 0 : 16)));
    block[0x29] = g.graphics ? 1 : 8;
    // Mode 13h counts as 400 lines, as a VGA shows each of its 200 rows twice.
    block[0x2A] = g.graphics && g.height >= 480 ? 3 : 2;  // 480 or 400 scan lines
    block[0x31] = 3;                                      // 256 KB or more
}

void vesa_controller_information(Regs& r, std::span<uint8_t> buffer) {
    // A buffer too small for the whole block fails the call before anything is written.
    if (buffer.size() < vesa_block_bytes) {
        r.ax = vesa_failed;
        return;
    }
    std::fill(buffer.begin(), buffer.begin() + vesa_block_bytes, uint8_t{0});
    std::memcpy(buffer.data(), "VESA", 4);
    put16(buffer, 4, 0x0102);
    put_far_pointer(buffer, 6, video_rom_segment, rom_vesa_oem_name);
    put_far_pointer(buffer, 14, video_rom_segment, rom_vesa_mode_list);
    // Video memory is told in units of 64 KB.
    put16(buffer, 18, static_cast<uint16_t>(video_memory_bytes / (64 * 1024)));
    r.ax = vesa_ok;
}

void vesa_mode_information(Regs& r, std::span<uint8_t> buffer) {
    VesaChip* vesa = vesa_chip();
    auto modes = vesa_modes();
    // The low nine bits hold the mode number, so flags above them do not matter: 4101h is looked
    // up as 101h.
    uint16_t mode = r.cx & 0x1FF;
    auto shape = graphics_shape(mode);
    // Mode 13h has a shape but is not in the VESA list, so it fails here. An empty list fails too,
    // so vesa is not null past this test.
    if (buffer.size() < vesa_block_bytes || !shape || std::find(modes.begin(), modes.end(), mode) == modes.end()) {
        r.ax = vesa_failed;
        return;
    }
    std::fill(buffer.begin(), buffer.begin() + vesa_block_bytes, uint8_t{0});
    // supported, extended information present, colour, graphics
    put16(buffer, 0, 0x001B);
    buffer[2] = 0x07;  // window A exists, can be read and written
    buffer[3] = 0x00;  // no window B
    put16(buffer, 4, static_cast<uint16_t>(vesa->window().granularity_kb));
    put16(buffer, 6, static_cast<uint16_t>(vesa->window().size_kb));
    put16(buffer, 8, video_window_segment);
    put16(buffer, 10, 0);
    // No far window function: the window moves through 4F05h only.
    put16(buffer, 16, static_cast<uint16_t>(shape->pitch));
    put16(buffer, 18, static_cast<uint16_t>(shape->width));
    put16(buffer, 20, static_cast<uint16_t>(shape->height));
    buffer[22] = 8;   // character cell
    buffer[23] = 16;
    buffer[24] = 1;   // planes
    buffer[25] = 8;   // bits a pixel
    buffer[26] = 1;   // banks
    buffer[27] = 4;   // packed pixels
    buffer[28] = 0;   // bank size
    size_t page = static_cast<size_t>(shape->pitch) * static_cast<size_t>(shape->height);
    // Whole pictures that fit, less the one shown. A 640x480 picture takes 307200 bytes, so 1 MB
    // would hold three and the field would be 2.
    buffer[29] = static_cast<uint8_t>(video_memory_bytes / page - 1);  // further image pages
    buffer[30] = 1;
    r.ax = vesa_ok;
}

void vesa_set_mode(Regs& r) {
    uint16_t mode = r.bx & 0x1FF;
    // Bit 15 set asks to keep the contents of video memory.
    bool clear = (r.bx & 0x8000) == 0;
    auto modes = vesa_modes();
    // Numbers below 100h pass here and are left to set_mode, which refuses those the adapter
    // lacks.
    bool known = mode < 0x100 || std::find(modes.begin(), modes.end(), mode) != modes.end();
    // Bit 14 asks for a linear frame buffer, which a window-only BIOS lacks.
    if ((r.bx & 0x4000) != 0 || !known || !set_mode(mode, clear)) {
        r.ax = vesa_failed;
        return;
    }
    r.ax = vesa_ok;
}

void vesa_window_control(Regs& r) {
    VesaChip* vesa = vesa_chip();
    // BL names the window, and there is just window A (0). BH 0 moves it to the position in DX, 1
    // reads the position back into DX.
    if (r.bl() != 0 || r.bh() > 1) {
        r.ax = vesa_failed;
        return;
    }
    if (r.bh() == 1) {
        r.dx = vesa->position();
        r.ax = vesa_ok;
        return;
    }
    if (!vesa->set_position(r.dx)) {
        r.ax = vesa_failed;
        return;
    }
    // The chip's registers have moved; without this the window would go on showing the bank it had
    // before.
    follow_bank_registers();
    r.ax = vesa_ok;
}

void vesa_call(Regs& r, std::span<uint8_t> buffer) {
    // Without VESA support AX comes back as it was called, so a program does not find 4Fh in AL.
    if (!vesa_chip()) return;
    switch (r.al()) {
    case 0x00: vesa_controller_information(r, buffer); break;
    case 0x01: vesa_mode_information(r, buffer); break;
    case 0x02: vesa_set_mode(r); break;
    case 0x03:
        r.bx = state().mode;
        r.ax = vesa_ok;
        break;
    case 0x05: vesa_window_control(r); break;
    default: r.ax = vesa_failed; break;
    }
}

}  // namespace

// The interrupt's entry point. The buffer stands for the memory that the caller's pointer
// registers would name; functions that fill no block ignore it. Unknown functions leave the
// registers alone.
void int10(Regs& r, std::span<uint8_t> buffer) {
    switch (r.ah()) {
    // Bit 7 of AL keeps the screen's contents: 93h enters mode 13h without clearing. A refused
    // mode is not reported; function 0Fh still tells the old one.
    case 0x00: set_mode(r.al() & 0x7F, (r.al() & 0x80) == 0); break;
    case 0x0F:
        r.set_ah(static_cast<uint8_t>(columns_of_mode()));
        // This is the byte in the BIOS data area, so a VESA mode reads as FFh; 4F03h gives its
        // full number.
        r.set_al(bios().video_mode);
        r.set_bh(0);
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            r.bx = state().mono ? 0x0007 : 0x0008;
            r.set_al(0x1A);
        } else if (r.al() == 0x01) {
            r.set_al(0x1A);
        }
        break;
    case 0x1B:
        // AL becomes 1Bh only once the block is filled, which is how a program tells that the call
        // worked.
        if (r.bx == 0 && buffer.size() >= state_block_bytes) {
            fill_state_block(buffer);
            r.set_al(0x1B);
        }
        break;
    case 0x4F: vesa_call(r, buffer); break;
    default: break;
    }
}

uint16_t current_video_mode() { return state().mode; }

// Asks through int10 as a program would. AL must come back as 1Ah before BL means anything; the
// codes that int10 gives, 7 and 8, both come out as vga.
DisplayType detect_display() {
    Regs r;
    r.ax = 0x1A00;
    int10(r);
    if (r.al() != 0x1A) return DisplayType::unknown;
    switch (r.bl()) {
    case 0x01: return DisplayType::mda;
    case 0x02: return DisplayType::cga;
    case 0x04:
    case 0x05: return DisplayType::ega;
    case 0x07:
    case 0x08: return DisplayType::vga;
    case 0x0A:
    case 0x0B:
    case 0x0C: return DisplayType::mcga;
    default: return DisplayType::unknown;
    }
}

std::span<uint8_t> video_rom() {
    auto& s = state();
    if (s.rom_image.empty()) s.rom_image.assign(video_rom_bytes, 0);  // not booted: no ROM there
    // Copied anew at each call, which undoes what was written into the view since the last one.
    s.rom_view = s.rom_image;
    return s.rom_view;
}

void boot_video(const MachineProfile& profile) {
    auto& s = state();
    s.mono = profile.mono;
    s.snapshot = profile.snapshot;
    // An adapter name that is not recognised gets the VESA family.
    auto family = adapter_family(profile.adapter).value_or(AdapterFamily::vesa);
    reset_video_memory();
    install_chip(make_chip(family, {profile.vesa_granularity_kb, profile.vesa_window_kb}));
    installed_chip().reset_banks();
    build_rom(s);
    // A text mode already in the BIOS data area is taken over; otherwise the mode follows the
    // display, 7 for monochrome and 3 for colour.
    uint8_t found = bios().video_mode;
    s.mode = found == 3 || found == 7 ? found : text_mode();
}

void shutdown_video() {
    auto& s = state();
    // Comes first, while the picture, its geometry and the snapshot setting are still there.
    take_snapshot_if_graphics(s);
    reset_video_memory();
    install_chip(nullptr);
    // Drops the ROM as well; until the next boot video_rom() gives zeros.
    s = VideoBiosState{};
}

}  // namespace pc

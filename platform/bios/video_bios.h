#pragma once
// The video BIOS of the emulated graphics adapter (int 10h) with the VESA BIOS
// of the VESA families, and the video BIOS ROM at C000h.
//
// Services: 00h set mode (AL, bit 7 keeps memory), 0Fh current mode (AH columns,
// AL mode, BH page), 1Ah display combination (read: AL 1Ah, BL 08h colour VGA or
// 07h monochrome VGA), 1Bh functionality and state (BX 0: 64 bytes into the
// buffer, AL 1Bh), and VESA 4F00h controller information, 4F01h mode information
// (CX mode), 4F02h set mode (BX, bit 15 keeps memory), 4F03h current mode, 4F05h
// window control (BH 0 set / 1 get, BL 0 window A, DX position in granularity
// units). VESA calls answer AX 004Fh, or 014Fh when they fail; a BIOS without
// VESA leaves AX alone. The VESA blocks are those of version 1.2, 256 bytes; the
// far pointers in them lead into the ROM at C000h.
//
// `buffer` is the caller's memory at ES:DI. Only what fits is ever written: a
// call whose block does not fit fails (1Bh then leaves AL alone).
//
// Modes: 03h and 07h text (the same 80x25 screen, or 80x24 on a terminal of 24
// rows); 13h 320x200; the family's
// 640x480 mode through 00h (Paradise 5Fh, Trident 5Dh, Tseng 2Eh, ATI 62h); on the
// VESA families 101h 640x480 and, with `vesa`, 103h 800x600. All graphics modes
// have 256 colours, one byte a pixel. A mode the adapter lacks is ignored. A mode
// set clears video memory (unless asked not to), puts the banks at 0 and loads the
// BIOS's colours; setting a text mode clears the text screen and gives the
// terminal back to it. The BIOS data's mode byte holds the mode number; FFh
// stands for a VESA mode, whose number current_video_mode() gives.
//
// With the profile's snapshot=FILE, leaving a graphics mode (and shutting down in
// one) writes the screen to FILE as PNG first.
#include <cstdint>
#include <span>

#include "platform/bios/regs.h"

namespace pc {

struct MachineProfile;

void int10(Regs& r, std::span<uint8_t> buffer = {});

// The mode set last: 03h, 07h, 13h, an adapter's own mode, 101h or 103h.
uint16_t current_video_mode();

// The kind of display the machine has, as a graphics library tells it from the
// display combination the BIOS reports.
enum class DisplayType { mda, cga, ega, mcga, vga, unknown };
DisplayType detect_display();

constexpr uint16_t video_rom_segment = 0xC000;
constexpr size_t video_rom_bytes = 32 * 1024;
// The ROM's bytes. Writes into the span do not stick: each call hands out the
// ROM as it was made.
std::span<uint8_t> video_rom();

// Boot: the adapter of the profile in the text mode the screen has, memory clear.
void boot_video(const MachineProfile& profile);
// Shutdown: the snapshot when still in a graphics mode; the adapter is reset.
void shutdown_video();

}  // namespace pc

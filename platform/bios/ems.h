#pragma once
// The LIM EMS driver (int 67h) with its 64 KB page frame of four 16 KB physical
// pages. Mapping a logical page into the frame aliases its memory: a write through
// the frame lands in the handle's page, as with the real driver.
#include <cstdint>
#include <span>

#include "platform/bios/regs.h"

namespace pc {

constexpr uint16_t ems_frame_segment = 0xE000;
constexpr int ems_page_bytes = 16 * 1024;

// Functions 40h (status), 41h (page frame), 42h (page counts), 43h (allocate),
// 44h (map), 45h (free).
void int67(Regs& r);

// Whether the driver's device EMMXXXX0 exists (the DOS open of that name succeeds).
bool ems_device_present();

// The memory at a real-mode segment the emulated PC backs: the EMS page frame
// (64 KB at ems_frame_segment), the graphics adapter's window onto the current
// bank of video memory at A000h (empty in a text mode; the VESA window size in a
// VESA mode) and its video BIOS ROM at C000h (32 KB, read only: writes do not
// stick). Any other segment gives an empty span.
std::span<uint8_t> segment_memory(uint16_t segment);

// Boot: installs the driver with the given number of free pages, or none.
// Throws std::system_error when the host memory cannot be had.
void boot_ems(bool present, int pages);
// Shutdown: frees every handle and the frame.
void shutdown_ems();

}  // namespace pc

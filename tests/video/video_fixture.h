/*
 * Wraps the emulated video BIOS, the index and data port pairs and the graphics segment in short
 * calls. The functions hold no state of their own: what one of them sets through pc:: is what a
 * later one reads, so their order within a test matters.
 */
#pragma once
// Helpers for the adapter tests: a booted headless PC with a given adapter, the
// BIOS calls by register, and readers of video memory.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bios/ems.h"
#include "platform/bios/regs.h"
#include "platform/bios/video_bios.h"
#include "platform/hardware/video_memory.h"
#include "platform/hardware/video_ports.h"
#include "tests/support/headless_pc.h"

namespace video_test {

inline pc::Regs bios_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                          std::span<uint8_t> buffer = {}) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc::int10(r, buffer);
    return r;
}

inline void set_mode(uint16_t mode) {
    // Modes from 0x100 up go to VESA function 4F02h in BX, lower ones to function 00h in AL: 0x13
    // is sent as AX=0013h.
    if (mode >= 0x100) bios_call(0x4F02, mode);
    else bios_call(mode);
}

inline uint16_t word_at(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The index stays selected afterwards. The data port is the next one up, so 0x3D4 is read through
// 0x3D5.
inline uint8_t read_register(uint16_t index_port, uint8_t index) {
    pc::port_out(index_port, index);
    return pc::port_in(static_cast<uint16_t>(index_port + 1));
}

inline void write_register(uint16_t index_port, uint8_t index, uint8_t value) {
    pc::port_out(index_port, index);
    pc::port_out(static_cast<uint16_t>(index_port + 1), value);
}

inline std::span<uint8_t> window() { return pc::segment_memory(0xA000); }

}  // namespace video_test

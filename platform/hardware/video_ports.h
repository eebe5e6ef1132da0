#pragma once
// The I/O ports of the emulated graphics adapter: the VGA's index/data pairs
// (sequencer 3C4h/3C5h, graphics controller 3CEh/3CFh, CRT controller
// 3D4h/3D5h), the DAC (3C7h read index and state, 3C8h write index, 3C9h data,
// 3C6h pixel mask), and the ports the installed chip adds (Tseng 3BFh, 3D8h,
// 3CDh; the ATI extended pair 1CEh/1CFh). A port nobody decodes reads FFh and
// drops writes. Writes that move a bank move the A000h window at once.
#include <cstdint>

namespace pc {

void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

// A 16-bit write is the low byte at port and the high byte at port + 1, as the
// bus splits it: a word to an index port sets the index and writes the data.
void port_out16(uint16_t port, uint16_t value);

}  // namespace pc

#include "viewer/bank_switch.h"

#include "platform/bios/regs.h"
#include "platform/bios/video_bios.h"
#include "platform/hardware/video_ports.h"

namespace lumarex {

namespace {

uint16_t index_and_data(uint8_t index, uint8_t data) { return static_cast<uint16_t>(index | (data << 8)); }

void paradise_bank(uint16_t bank) {
    // The bank register takes writes only while register 0Fh unlocks it; its
    // value is the window base in 4 KB steps.
    pc::port_out16(0x3CE, 0x050F);
    pc::port_out16(0x3CE, index_and_data(0x09, static_cast<uint8_t>((bank * 16) & 0xFF)));
}

// The Trident and ATI sequences read and rewrite index registers; on the real
// card nothing may touch them in between. The emulated machine runs no
// interrupt handlers of its own, so there is nothing to hold off here.
void trident_bank(uint16_t bank) {
    pc::port_out(0x3CE, 0x06);
    const uint8_t misc = pc::port_in(0x3CF);
    pc::port_out(0x3CF, static_cast<uint8_t>(misc | 0x04));
    // Reading the version register switches the chip to its new-mode registers.
    pc::port_out(0x3C4, 0x0B);
    static_cast<void>(pc::port_in(0x3C5));
    pc::port_out16(0x3C4, index_and_data(0x0E, static_cast<uint8_t>((bank ^ 2) & 0xFF)));
}

void ati_bank(uint16_t port, uint16_t bank) {
    pc::port_out(port, 0xB2);
    const uint8_t kept = pc::port_in(static_cast<uint16_t>(port + 1)) & 0xE1;
    pc::port_out16(port, index_and_data(0xB2, static_cast<uint8_t>(kept | ((bank * 2) & 0x1E))));
}

void tseng_bank(uint16_t bank) {
    pc::port_out(0x3BF, 0x03);
    pc::port_out16(0x3D8, 0x00A0);
    const uint16_t low = bank & 0x0F;
    pc::port_out16(0x3CD, static_cast<uint16_t>((low << 4) | low));
}

void vesa_bank(const VideoState& state, uint16_t bank) {
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = static_cast<uint16_t>(bank * (state.window_size_kb / state.window_granularity_kb));
    pc::int10(r);
}

}  // namespace

void select_bank(VideoState& state, uint16_t bank) {
    if (state.current_bank == bank) return;
    state.current_bank = bank;
    switch (state.adapter_mode) {
    case modes::paradise: paradise_bank(bank); break;
    case modes::trident: trident_bank(bank); break;
    case modes::ati: ati_bank(state.ati_port, bank); break;
    case modes::tseng: tseng_bank(bank); break;
    case modes::vesa_640:
    case modes::vesa_800: vesa_bank(state, bank); break;
    default: break;  // mode 13h fits in one bank
    }
}

}  // namespace lumarex

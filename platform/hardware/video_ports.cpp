/*
 * Offers each byte access to the installed chip first, then to the index/data pairs, then to the
 * DAC, so a chip can take over a standard port. An index write only selects; the data access after
 * it uses the index the chip holds. Data accesses end by following the bank registers.
 */
#include "platform/hardware/video_ports.h"

#include <optional>

#include "platform/hardware/svga_families.h"
#include "platform/hardware/video_memory.h"

namespace pc {
namespace {

// The unit whose index port (data port - 1) this is.
std::optional<RegisterUnit> unit_of_index_port(uint16_t port) {
    switch (port) {
    case 0x3C4: return RegisterUnit::sequencer;
    case 0x3CE: return RegisterUnit::graphics;
    case 0x3D4: return RegisterUnit::crtc;
    default: return std::nullopt;
    }
}

}  // namespace

void port_out(uint16_t port, uint8_t value) {
    SvgaChip& chip = installed_chip();
    if (chip.write_port(port, value)) {
        follow_bank_registers();
        return;
    }
    if (auto unit = unit_of_index_port(port)) return chip.set_index(*unit, value);
    // 3C5h less 1 is 3C4h, so a data port finds its unit through its index port; port 0 wraps to
    // FFFFh, which matches none.
    if (auto unit = unit_of_index_port(static_cast<uint16_t>(port - 1))) {
        chip.write_register(*unit, chip.index(*unit), value);
        follow_bank_registers();
        return;
    }
    switch (port) {
    case 0x3C7: dac_read_index(value); break;
    case 0x3C8: dac_write_index(value); break;
    case 0x3C9: dac_write_data(value); break;
    default: break;
    }
}

uint8_t port_in(uint16_t port) {
    SvgaChip& chip = installed_chip();
    if (auto value = chip.read_port(port)) return *value;
    if (auto unit = unit_of_index_port(port)) return chip.index(*unit);
    if (auto unit = unit_of_index_port(static_cast<uint16_t>(port - 1))) {
        uint8_t value = chip.read_register(*unit, chip.index(*unit));
        // Some chips change their register set on a read (the Trident's version register).
        follow_bank_registers();
        return value;
    }
    switch (port) {
    case 0x3C6: return 0xFF;
    case 0x3C7: return dac_state();
    case 0x3C8: return dac_write_index_value();
    case 0x3C9: return dac_read_data();
    default: return 0xFF;
    }
}

void port_out16(uint16_t port, uint16_t value) {
    // The low byte must go first: 0F02h to 3C4h selects index 02h, then writes 0Fh to it through
    // 3C5h.
    port_out(port, static_cast<uint8_t>(value & 0xFF));
    port_out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace pc

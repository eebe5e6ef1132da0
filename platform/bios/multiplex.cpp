#include "platform/bios/multiplex.h"

#include "platform/machine_profile.h"

namespace pc {

void int2f(Regs& r) {
    const MachineProfile& profile = machine_profile();
    if (r.ax == 0x160A) {
        if (profile.windows) {
            r.ax = 0;
            r.bx = 0x030A;  // Windows 3.10
            r.cx = 3;       // enhanced mode
        }
    } else if (r.ax == 0x1500) {
        if (profile.cdrom) {
            r.set_al(0xFF);
            r.bx = 1;
            r.cx = static_cast<uint16_t>(profile.cdrom - 'A');
        } else {
            r.bx = 0;
        }
    }
}

int int2f_cdrom_letters(std::span<uint8_t> buffer) {
    char letter = machine_profile().cdrom;
    if (!letter || buffer.empty()) return 0;
    buffer[0] = static_cast<uint8_t>(letter - 'A');
    return 1;
}

uint16_t bios_equipment_word() {
    const MachineProfile& profile = machine_profile();
    uint16_t word = 0x0001;                                          // diskette drives installed
    word |= static_cast<uint16_t>((profile.diskettes - 1) << 6);     // their number minus one
    word |= profile.mono ? 0x0030 : 0x0020;                          // 80x25 monochrome or colour
    return word;
}

}  // namespace pc

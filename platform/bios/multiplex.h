#pragma once
// The multiplex interrupt 2Fh and the BIOS equipment word, answered from the
// machine profile.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bios/regs.h"

namespace pc {

// 160Ah (Windows check: AX 0 when running), 1500h (CD-ROM count in BX, first letter
// in CX; AL FFh when the extension is installed). The CD-ROM drive is the
// profile's cdrom= letter, else each disc mounted as a removable volume.
void int2f(Regs& r);
// 150Dh: writes the CD-ROM drive numbers (0 = A) into buffer; returns how many.
int int2f_cdrom_letters(std::span<uint8_t> buffer);
// The discs among the mounted volumes, as drive numbers: the DOS kernel above
// knows its volumes and hands the BIOS this at its boot (none before).
void set_disc_drives_source(std::vector<int> (*source)());
// Bits 7-6: number of diskette drives minus one.
uint16_t bios_equipment_word();

}  // namespace pc

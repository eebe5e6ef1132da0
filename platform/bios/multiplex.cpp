/*
 * Answers multiplex calls and composes the equipment word from the machine profile. The CD-ROM
 * queries go through one drive list, so the count, the first letter and the letters written agree.
 */
#include "platform/bios/multiplex.h"

#include <vector>

#include "platform/machine_profile.h"

namespace pc {
namespace {

using DiscDrives = std::vector<int> (*)();
constinit DiscDrives disc_drives = nullptr;

// The profile's CD-ROM drive, else the discs among the mounted volumes.
std::vector<int> cdrom_drives() {
    // A letter in the profile wins and the mounted discs are not asked; 'D' gives drive 3.
    if (char letter = machine_profile().cdrom) return {letter - 'A'};
    return disc_drives ? disc_drives() : std::vector<int>{};
}

}  // namespace

// A call with no answer leaves the registers as they came, which a program reads as nothing
// installed; 1500h without a drive also sets BX to 0.
void int2f(Regs& r) {
    const MachineProfile& profile = machine_profile();
    if (r.ax == 0x160A) {
        if (profile.windows) {
            r.ax = 0;
            r.bx = 0x030A;  // Windows 3.10
            r.cx = 3;       // enhanced mode
        }
    } else if (r.ax == 0x1500) {
        const std::vector<int> drives = cdrom_drives();
        if (!drives.empty()) {
            r.set_al(0xFF);
            r.bx = static_cast<uint16_t>(drives.size());
            r.cx = static_cast<uint16_t>(drives.front());
        } else {
            r.bx = 0;
        }
    }
}

int int2f_cdrom_letters(std::span<uint8_t> buffer) {
    const std::vector<int> drives = cdrom_drives();
    size_t written = 0;
    // A buffer shorter than the list gets the first drives, and the result counts those written.
    for (; written < drives.size() && written < buffer.size(); ++written)
        buffer[written] = static_cast<uint8_t>(drives[written]);
    return static_cast<int>(written);
}

void set_disc_drives_source(std::vector<int> (*source)()) { disc_drives = source; }

uint16_t bios_equipment_word() {
    const MachineProfile& profile = machine_profile();
    uint16_t word = 0x0001;                                          // diskette drives installed
    // Two drives give 0040h, and with the colour bits the word is 0061h.
    word |= static_cast<uint16_t>((profile.diskettes - 1) << 6);     // their number minus one
    word |= profile.mono ? 0x0030 : 0x0020;                          // 80x25 monochrome or colour
    return word;
}

}  // namespace pc
